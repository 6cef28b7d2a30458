/*
 * Maps column indexes to the ten fields of ContactRecord, and derives from those fields the
 * duplicate key and the minimum-data test.
 */
#include "contacts/contact_record.h"

#include <stdexcept>

namespace sarvex {

std::string& ContactRecord::Field(int i) {
  // Delegates to the const overload and casts the constness away, which is valid because *this is
  // itself non-const here.
  return const_cast<std::string&>(static_cast<const ContactRecord&>(*this).Field(i));
}

const std::string& ContactRecord::Field(int i) const {
  switch (i) {
    case 0:
      return Company;
    case 1:
      return Contact;
    case 2:
      return Phone;
    case 3:
      return Mobile;
    case 4:
      return Fax;
    case 5:
      return Address;
    case 6:
      return Postcode;
    case 7:
      return Email;
    case 8:
      return Homepage;
    case 9:
      return PersonInCharge;
  }
  // Indexes outside 0 to 9 throw std::out_of_range naming the index, for example "contact field
  // 10".
  throw std::out_of_range("contact field " + std::to_string(i));
}

std::string ContactKey(const ContactRecord& r) {
  std::string key;
  for (const int field : kContactKeyFields) key += r.Field(field);
  return key;
}

bool HoldsEnoughContactData(const ContactRecord& r) {
  const std::size_t total = r.Contact.size() + r.Phone.size() + r.Mobile.size() + r.Address.size() +
                            r.Email.size() + r.Fax.size() + r.Homepage.size();
  // The comparison is strict: 10 bytes in total reject the record, 11 accept it.
  return total > kMinimumContactData;
}

}  // namespace sarvex
