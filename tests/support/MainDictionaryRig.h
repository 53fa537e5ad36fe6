// The main dictionary with a test's own phrases in English ("uk"), in an asset module of its own, where
// the text helper looks. Start before the test, Stop after it.
#pragma once

#include "support/TempDirAssets.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{
class MainDictionaryRig : public TempDirAssets
{
public:
    using Phrases = std::vector<std::pair<std::string, std::string>>;

    // The phrases as (id, text); the text is written into the XML as it is.
    void Start(const char* group, const Phrases& phrases)
    {
        StartAssets();
        std::string table = "<Dictionary Format=\"Dictionary-Tables\" Version=\"2.0\"><Group>";
        std::string texts = "<Dictionary Format=\"Dictionary-Texts\" Version=\"2.0\"><Group>";
        for (const auto& [id, text] : phrases) {
            table += "<Phrase ID=\"" + id + "\"/>";
            texts += "<Phrase ID=\"" + id + "\">" + text + "</Phrase>";
        }
        m_Dir.WriteFile("Texts/Dictionary.dix",
                        table +
                            "</Group><FileTable><File Language=\"uk\">Dictionary_en.xml</File></FileTable>"
                            "</Dictionary>");
        m_Dir.WriteFile("Texts/Dictionary_en.xml", texts + "</Group></Dictionary>");
        m_Dir.WriteFile("Texts/Texts.res",
                        "<Resources><Directory Path=\"Texts\\\" ExplicitDir=\"True\">"
                        "<Dictionary Name=\"Dictionary:Dictionary\" FileName=\"Dictionary\"/>"
                        "</Directory></Resources>");
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        resources->CreateGroup(group);
        resources->LoadDescriptors("Texts/Texts.res", group);
        Orvane::CResourceBase* dictionary = resources->GetResource("Dictionary:Dictionary");
        ASSERT_NE(dictionary, nullptr);
        resources->RequestResource(dictionary, false, false);
        resources->LoadSyncRequested();
        ASSERT_TRUE(dictionary->IsLoaded());
        m_Group = group;
    }
    void Stop()
    {
        if (m_Group.empty())
            return;
        m_Assets.GetResourceManager()->ReleaseGroup(m_Group.c_str(), true, false);
        StopAssets();
        m_Group.clear();
    }

private:
    std::string m_Group;
};
}
