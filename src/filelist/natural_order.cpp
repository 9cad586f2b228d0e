#include "filelist/natural_order.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

namespace {

QCollator naturalCollator()
{
    QLocale locale;
    // The C locale orders by character code and knows no numbers; English rules are the
    // language-neutral ones.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace

QList<qsizetype> naturalOrder(const QStringList &texts, bool descending)
{
    // A sort key is made once per text; comparing two keys is far cheaper than comparing the
    // texts, which a sort does many times over.
    const QCollator collator = naturalCollator();
    QList<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString &text : texts)
        keys.append(collator.sortKey(text));
    return stableOrder(keys, descending,
                       [](const QCollatorSortKey &a, const QCollatorSortKey &b) { return a.compare(b) < 0; });
}
