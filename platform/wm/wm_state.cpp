// The window model's record: its special members, where every sub-record is complete.
#include "platform/wm/wm_internal.h"

namespace tv::wm {

// OpenDialog is complete in wm_dialogs.cpp only; the record holds pointers to it.
ModelState::ModelState() = default;
ModelState::~ModelState() = default;
ModelState::ModelState(ModelState&&) noexcept = default;
ModelState& ModelState::operator=(ModelState&&) noexcept = default;

} // namespace tv::wm
