#pragma once
// The causes of a failed system call, in French, in one table for every
// program: the engines write them in their messages in plain letters, the
// front end shows them with their accents. One cause, one wording.
// Links nothing: the network canvas links it as the engines do.

#include <string>

namespace ombreval {

// The cause of system error `error` (an errno), accents included (UTF-8).
std::string system_cause(int error);

// The same words in plain ASCII letters (accents dropped, an apostrophe
// written as a blank), as the engines' messages keep them.
std::string system_cause_plain(int error);

}  // namespace ombreval
