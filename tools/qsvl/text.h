// UTF-8 <-> UTF-16 for the host's own output and arguments.
#pragma once

#include <string>

std::string ToUtf8(const char16_t* text);
std::u16string FromUtf8(const std::string& text);
