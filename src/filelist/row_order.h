#pragma once

#include "filelist/file_list.h"

#include <QList>

// The rows' indexes in the order of one column: names and paths as a person reads them (the
// user's locale, letter case ignored, numbers by value), sizes by bytes and dates by moment, an
// unknown size or date first. Rows with equal keys keep their order either way.
QList<qsizetype> sortedRowOrder(const QList<ListRow> &rows, int cell, bool descending);
