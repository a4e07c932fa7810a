#pragma once

#include "found_on_list.h"
#include "shared_ends_list.h"
#include "text_list.h"

#include <QAbstractListModel>
#include <QString>

namespace lumeno {

// The entries of one result list as the widgets show them. Appends arrive in batches (one per
// repaint of the window), so a list that grows to a million entries costs a few hundred model
// updates, not a million. Entries are kept as UTF-8 in a SharedEndsList, each as the bytes between the
// start and the end it shares with the one before (an address's domain, most often, and often the
// start of its name), and turned into QStrings only for the rows on screen: a million addresses
// take a few MB, not 90.
class ResultListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void clear();
    void append(const TextList& entries);
    // Addresses, each with the page it was found on.
    void append(const TextList& entries, const FoundOnList& foundOn);

    std::size_t size() const { return entries_.size(); }
    std::string entry(std::size_t row) const { return entries_.at(row); }
    // Calls `visit(row, entry)` for every entry in order; faster than entry() row by row.
    template <class Visit> void forEachEntry(Visit visit) const { entries_.forEach(visit); }
    // The page the entry at `row` was found on; only for entries appended with one.
    std::string_view foundOn(std::size_t row) const { return foundOn_.at(row); }

    // Every entry, one a line, in list order.
    QString joinedEntries() const;

private:
    SharedEndsList entries_;
    FoundOnList foundOn_;
};

} // namespace lumeno
