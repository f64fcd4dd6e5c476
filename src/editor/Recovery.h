// Recovery at open (Recovery.cpp): an autosave of the map just opened, newer than its file
// and left by a session that has ended.
#pragma once
#include <string>
#include <vector>

#include "editor/RecoveryRecord.h"

// Tells `text` (standard error, trace) and asks, in the command popup, whether to recover
// `autosave`; the answer is the next key, typed or scripted (Y yes, anything else no). Yes
// makes the autosave this session's map, unsaved, the file name unchanged. True when taken.
bool OfferRecovery(const std::string& text, const std::string& autosave);
// Offers, one by one, the autosaves of `mapFile` that KeepMapFile, ForgetAutosave or
// AnnounceLeftAutosaves returned.
void OfferRecoveries(const std::string& mapFile, const std::vector<std::string>& autosaves);
// After a save of the recovered map: the autosave and its lock are removed.
void DropRecoveredAutosave();
// Another map is read: the recovered autosave stays on disk, no longer held.
void LetGoOfRecoveredAutosave();
