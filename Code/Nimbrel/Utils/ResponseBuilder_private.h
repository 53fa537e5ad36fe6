// The process-wide last "rl" text, open to the tests so that each starts from the initial empty text.
#pragma once

#include <string>

namespace Nimbrel
{
namespace Utils
{
std::string& LastRl();
}
}
