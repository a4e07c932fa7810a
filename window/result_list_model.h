#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QString>

namespace lumeno {

// The entries of one result list as the widgets show them. Appends arrive in batches (one per
// repaint of the window), so a list that grows to a million entries costs a few hundred model
// updates, not a million.
class ResultListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void clear();
    void append(std::vector<QString> entries);

    // Every entry, one a line, in list order.
    QString joinedEntries() const;

private:
    std::vector<QString> entries_;
};

} // namespace lumeno
