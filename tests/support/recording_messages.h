#pragma once
// A message service for window tests: keeps what would have been shown and
// answers questions with a preset answer, so nothing waits for a click.

#include <string>
#include <string_view>
#include <vector>

#include "common/ui/message_service.h"

namespace sarvex::test {

class RecordingMessages : public MessageService {
 public:
  void Tell(MessageIcon icon, std::string_view title, std::string_view text) override {
    informed.emplace_back(text);
    informedTitles.emplace_back(title);
    informedIcons.push_back(icon);
  }
  bool Ask(std::string_view title, std::string_view text) override {
    askedTitles.emplace_back(title);
    asked.emplace_back(text);
    return answer;
  }
  std::vector<std::string> informed;
  std::vector<std::string> informedTitles;  // empty: the application's name
  std::vector<MessageIcon> informedIcons;
  std::vector<std::string> asked;
  std::vector<std::string> askedTitles;
  bool answer = true;
};

}  // namespace sarvex::test
