#pragma once

#include <QList>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <numeric>

// The indexes 0 to n-1 of keys in ascending order, or in descending order (the comparison
// reversed). Equal keys keep their order in both directions.
template<typename Key, typename Less = std::less<>>
QList<qsizetype> stableOrder(const QList<Key> &keys, bool descending, Less less = {})
{
    QList<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return descending ? less(keys.at(b), keys.at(a)) : less(keys.at(a), keys.at(b));
    });
    return order;
}

// The indexes of texts in the order a person reads names: the user's locale order, letter case
// ignored, runs of digits compared by their value (a1 < a2 < a10). Equal texts keep their order.
QList<qsizetype> naturalOrder(const QStringList &texts, bool descending = false);
