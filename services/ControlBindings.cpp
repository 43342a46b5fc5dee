// The controls' bindings as stored.
#include "services/ControlBindings.h"

ControlBindings DefaultControlBindings() { return {}; }

ControlBindings ParseControlBindings(const rw::Json&, const std::string&, std::vector<std::string>&) {
  return DefaultControlBindings();
}

rw::Json SerialiseControlBindings(const ControlBindings&) { return rw::Json::object(); }
