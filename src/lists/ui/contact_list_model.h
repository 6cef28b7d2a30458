#pragma once
// The contact list's table model: the rows of a ContactList, ten read-only text columns
// under the standard captions. Every change of the list reaches the view as the
// matching row insertion, removal, reordering or reset, so the selection follows
// its row.

#include <QAbstractTableModel>

#include "lists/contact_list.h"

namespace sarvex {

class ContactListModel : public QAbstractTableModel, private ContactListObserver {
  Q_OBJECT
 public:
  explicit ContactListModel(ContactList& list, QObject* parent = nullptr);
  ~ContactListModel() override;

  ContactList& List() const { return list_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  void RowAboutToBeInserted(std::size_t row) override;
  void RowInserted(std::size_t row) override;
  void RowAboutToBeRemoved(std::size_t row) override;
  void RowRemoved(std::size_t row) override;
  void RowsAboutToBeReordered() override;
  void RowsReordered(const std::vector<std::size_t>& newRowOf) override;
  void AboutToReset() override;
  void ResetDone() override;

  ContactList& list_;
};

}  // namespace sarvex
