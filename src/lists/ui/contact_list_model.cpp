/*
 * Adapts a ContactList to Qt's table model. It registers itself as the list's observer for its
 * lifetime and turns each notification into the matching Qt begin/end insert, remove,
 * layout-change or reset call. rowCount, data and headerData read sizes, fields, sources and
 * captions straight from the list.
 */
#include "lists/ui/contact_list_model.h"

#include "common/ui/qt_text.h"

namespace sarvex {

ContactListModel::ContactListModel(ContactList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
  // The list calls back into this model on every change.
  list_.SetObserver(this);
}

// Unregistering keeps the list from calling a destroyed model.
ContactListModel::~ContactListModel() { list_.SetObserver(nullptr); }

int ContactListModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows, so any valid parent gets zero.
  return parent.isValid() ? 0 : static_cast<int>(list_.Size());
}

int ContactListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ContactList::kColumnCount;
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const {
  // Only display text and tooltips are served; every other role gets an empty value.
  if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  // An index past the list's current size or column count gives an empty value instead of a read
  // out of range.
  if (row >= list_.Size() || index.column() >= ContactList::kColumnCount) return {};
  if (role == Qt::ToolTipRole) {
    // Where the row came from, on every cell of the row.
    const HarvestSource* source = list_.SourceOf(row);
    return source ? QVariant(FromGbk(DescribeSource(*source))) : QVariant();
  }
  return FromGbk(list_.Field(row, index.column()));
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (section < 0 || section >= ContactList::kColumnCount) return {};
  const std::string_view caption = kContactColumnCaptions[static_cast<std::size_t>(section)];
  // Captions are UTF-8 literals, while fields are GBK and go through FromGbk.
  return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

void ContactListModel::RowAboutToBeInserted(std::size_t row) {
  // Each notification covers a single row. The list must call this before the row exists and
  // RowInserted after it does, as Qt requires.
  beginInsertRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row));
}

void ContactListModel::RowInserted(std::size_t) { endInsertRows(); }

void ContactListModel::RowAboutToBeRemoved(std::size_t row) {
  beginRemoveRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row));
}

void ContactListModel::RowRemoved(std::size_t) { endRemoveRows(); }

void ContactListModel::RowsAboutToBeReordered() {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ContactListModel::RowsReordered(const std::vector<std::size_t>& newRowOf) {
  // Each persistent index, such as the selection's, is moved to its row's new number so it follows
  // the row, and a row outside the map gets an invalid index. For example, with newRowOf = {2, 0,
  // 1}, a selection on row 0 moves to row 2.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) {
    const auto old = static_cast<std::size_t>(index.row());
    after.push_back(old < newRowOf.size()
                        ? createIndex(static_cast<int>(newRowOf[old]), index.column())
                        : QModelIndex());
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ContactListModel::AboutToReset() { beginResetModel(); }

void ContactListModel::ResetDone() { endResetModel(); }

}  // namespace sarvex
