/*
 * Feeds a Qt view from a compact list of texts, decoding an entry only when its row is asked for.
 * Changes to the entries are bracketed by the model's begin and end calls, which keep attached
 * views in step.
 */
#include "result_list_model.h"

namespace lumeno {

int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole) {
        return {};
    }
    const std::string entry = entries_.at(static_cast<std::size_t>(index.row()));
    return QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
}

void ResultListModel::clear() {
    if (entries_.empty()) {
        return;
    }
    beginResetModel();
    entries_.clear();
    foundOn_.clear();
    endResetModel();
}

void ResultListModel::append(const TextList& entries) {
    if (entries.empty()) {
        return;
    }
    const int first = rowCount();
    // Qt wants the last row inclusive: two entries after three are rows 3 to 4. An empty batch,
    // returned above, would give a last row before the first.
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries_.append(entries.at(i));
    }
    endInsertRows();
}

void ResultListModel::append(const TextList& entries, const FoundOnList& foundOn) {
    // Goes in first, so it is already there when the new rows are announced.
    foundOn_.appendAll(foundOn);
    append(entries);
}

QString ResultListModel::joinedEntries() const {
    std::string joined;
    entries_.forEach([&joined](std::size_t /*row*/, std::string_view entry) { joined.append(entry).push_back('\n'); });
    if (!joined.empty()) {
        joined.pop_back();
    }
    return QString::fromStdString(joined);
}

} // namespace lumeno
