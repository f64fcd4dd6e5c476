// Which edition is running: set once by main (or a test), read everywhere else.
#include "model/EditionProfile.h"

namespace {
const EditionProfile* Selected = nullptr;
}

const EditionProfile& Profile() { return *Selected; }
void SelectEdition(const EditionProfile& profile) { Selected = &profile; }
