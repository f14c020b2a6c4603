// The count of the simulation's live objects by class, for asserting that every
// reference handed out has come back.
#pragma once

namespace quillon::sim::classes {

void NoteObjectCreated(const char* className) noexcept;
void NoteObjectDestroyed(const char* className) noexcept;

}  // namespace quillon::sim::classes
