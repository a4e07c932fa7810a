#include "result_list_model.h"

#include <iterator>
#include <utility>

namespace lumeno {

int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole) {
        return {};
    }
    return entries_[static_cast<std::size_t>(index.row())];
}

void ResultListModel::clear() {
    if (entries_.empty()) {
        return;
    }
    beginResetModel();
    entries_.clear();
    endResetModel();
}

void ResultListModel::append(std::vector<QString> entries) {
    if (entries.empty()) {
        return;
    }
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    entries_.insert(entries_.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    endInsertRows();
}

QString ResultListModel::joinedEntries() const {
    qsizetype length = 0;
    for (const QString& entry : entries_) {
        length += entry.size() + 1;
    }
    QString joined;
    joined.reserve(length);
    for (const QString& entry : entries_) {
        joined += entry;
        joined += QLatin1Char('\n');
    }
    joined.chop(1);
    return joined;
}

} // namespace lumeno
