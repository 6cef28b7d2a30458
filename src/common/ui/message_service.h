#pragma once
// The program's plain message boxes and yes/no questions. Window tests put a
// recording service in place of the boxes so nothing waits for a click.

#include <string_view>

class QWidget;

namespace sarvex {

enum class MessageIcon { kInformation, kWarning };

class MessageService {
 public:
  virtual ~MessageService() = default;
  // A message with an OK button under `title` (the application's name when
  // empty). GBK texts.
  virtual void Tell(MessageIcon icon, std::string_view title, std::string_view text) = 0;
  // A yes/no question under its own title; true for yes. GBK texts.
  virtual bool Ask(std::string_view title, std::string_view text) = 0;

  // A message, or a failure, under the application's name.
  void Inform(std::string_view text) { Tell(MessageIcon::kInformation, {}, text); }
  void Warn(std::string_view text) { Tell(MessageIcon::kWarning, {}, text); }
};

// Message boxes over a window.
class BoxMessageService : public MessageService {
 public:
  explicit BoxMessageService(QWidget* owner) : owner_(owner) {}
  void Tell(MessageIcon icon, std::string_view title, std::string_view text) override;
  bool Ask(std::string_view title, std::string_view text) override;

 private:
  QWidget* owner_;
};

}  // namespace sarvex
