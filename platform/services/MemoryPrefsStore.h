// Preferences kept in memory only: the test double, and the base of the file store, which reads from memory too.
#pragma once

#include <map>
#include <string>

#include "platform/services/Services.h"

namespace rw {

class MemoryPrefsStore : public PrefsStore {
 public:
  bool HasKey(const std::string& key) const override { return values_.contains(key); }
  int GetInt(const std::string& key, int defaultValue) const override {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
  }
  void SetInt(const std::string& key, int value) override { values_[key] = value; }
  std::map<std::string, int> All() const override { return values_; }

 protected:
  std::map<std::string, int> values_;
};

}  // namespace rw
