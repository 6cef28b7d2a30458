#pragma once
// The program's plain message boxes and yes/no questions. Window tests put a
// recording service in place of the boxes so nothing waits for a click.

#include <string_view>

class QWidget;

namespace sarvex {

class MessageService {
 public:
  virtual ~MessageService() = default;
  // A message with an OK button. GBK text.
  virtual void Inform(std::string_view text) = 0;
  // A yes/no question under its own title; true for yes. GBK texts.
  virtual bool Ask(std::string_view title, std::string_view text) = 0;
};

// Message boxes over a window, titled with the application's name.
class BoxMessageService : public MessageService {
 public:
  explicit BoxMessageService(QWidget* owner) : owner_(owner) {}
  void Inform(std::string_view text) override;
  bool Ask(std::string_view title, std::string_view text) override;

 private:
  QWidget* owner_;
};

}  // namespace sarvex
