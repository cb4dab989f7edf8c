// Writes the answer sentence for what a source found, or the "I don't know" sentence for
// what was understood.
#pragma once

#include "Finding.h"
#include "Intent.h"

#include <string>

namespace answerd {

std::string Compose(const Finding& finding);
// Whether there is a sentence for a finding's form: the start-up check asks it for every
// sentence a source lists.
bool HasSentence(std::string_view form);
// "new york" -> "New York"
std::string Titled(std::string words);
// When no source answered any reading: says what the first reading understood.
std::string ComposeNotUnderstood(const Intent* firstReading);

} // namespace answerd
