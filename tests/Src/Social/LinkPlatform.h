// The engine platform that records the links it is asked to open, for the social tests.
#pragma once

#include "Plinth/PlinthPlatform.h"

#include <string>
#include <vector>

namespace TestSupport
{
class LinkPlatform : public Plinth::Platform::CNullPlatform
{
public:
    void OpenLink(const char* url) override { links.emplace_back(url ? url : ""); }
    std::vector<std::string> links;
};
}
