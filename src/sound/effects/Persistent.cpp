// Refusal of an assignment that no class in the chain understood.
#include "Persistent.h"

#include "SoundErrors.h"

void TPersistent::Assign(const TPersistent* source) {
    const std::string sourceName = source ? source->ClassName() : std::string("nil");
    throw AssignError("Cannot assign a " + sourceName + " to a " + ClassName());
}
