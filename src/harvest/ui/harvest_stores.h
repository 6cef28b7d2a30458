#pragma once
// What the window's harvest keeps beyond a page: the contact list with its
// journal in the data folder, and the page files in the run's temporary folder.
// A journal that cannot keep the rows says so on the status bar and in a
// message, and harvesting goes on without it; so does a damaged journal that
// was moved aside for a new one.

#include <QObject>
#include <memory>

#include "harvest/page_files.h"
#include "lists/contact_journal.h"
#include "lists/contact_list.h"

namespace sarvex {

struct WindowServices;

class HarvestStores : public QObject {
  Q_OBJECT
 public:
  HarvestStores(const WindowServices& services, QObject* parent = nullptr);
  ~HarvestStores() override;

  ContactList& Contacts() { return contacts_; }
  ContactJournal& Journal() { return *journal_; }
  PageFiles& Files() { return files_; }

 private:
  ContactList contacts_;
  std::unique_ptr<ContactJournal> journal_;  // after the list: it stops first
  PageFiles files_;
};

}  // namespace sarvex
