#include "model/EditionProfile.h"

namespace {
const EditionProfile* Selected = nullptr;
}

const EditionProfile& Profile() { return *Selected; }
void SelectEdition(const EditionProfile& profile) { Selected = &profile; }
