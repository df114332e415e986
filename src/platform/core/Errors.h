// The unbound-slot error: a slot the scene left unbound, or a component an object lacks.
#pragma once

#include <stdexcept>
#include <string>

namespace patrol {

// Thrown when game code uses a slot that is unbound (or whose object was removed), or asks an
// object for a component it does not carry. The runtime's dispatchers catch it: the handler
// or sequence step ends at that action, everything else goes on.
class UnboundSlot : public std::runtime_error {
 public:
  explicit UnboundSlot(std::string what) : std::runtime_error(what), missing_(std::move(what)) {}
  const std::string& missing() const { return missing_; }

 private:
  std::string missing_;
};

}  // namespace patrol
