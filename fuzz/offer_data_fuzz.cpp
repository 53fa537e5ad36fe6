// Reads the fuzzer's input as the data text of an offer and takes it through the bridge's offer check
// and record. Nothing may throw or crash. Accepted data is an object that brings no content or names
// its script and whole package; its live record keeps the data, has object-or-given reward and price,
// is deletable and not forced, and is a popup only for the text "true".
#include "Nimbrel/Context/Offer.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferData.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace
{
using FuzzSupport::Check;

bool HasText(const nlohmann::json& data, const char* key)
{
    const auto found = data.find(key);
    return found != data.end() && found->is_string() && !found->get_ref<const std::string&>().empty();
}

bool IsText(const nlohmann::json& data, const char* key, const char* text)
{
    const auto found = data.find(key);
    return found != data.end() && found->is_string() && found->get_ref<const std::string&>() == text;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const nlohmann::json entry = {{"oid", "o"}, {"code", 41}, {"start", 3000}, {"end", 9999}, {"data", text}};
    const Nimbrel::Context::Offer offer(nullptr, entry);
    nlohmann::json data;
    const bool accepted = Skyhaul::Nimbrel_Helper::ParseOfferData(&offer, data);
    Check(accepted == Skyhaul::Nimbrel_Helper::IsOfferDataAcceptable(data));
    if (!accepted)
        return 0;
    Check(data.is_object());
    Check(IsText(data, "contentAvailable", "false") ||
          (HasText(data, "script") && HasText(data, "cdn") && HasText(data, "dlcPath") &&
           HasText(data, "hash") && HasText(data, "dlc")));
    const Skyhaul::Offers::OfferData record =
        Skyhaul::Nimbrel_Helper::MakeOfferRecord(41, data, false, 3000, 9999);
    Check(record.id == 41 && record.data == data);
    Check(record.deletable && !record.forced);
    Check(record.startTime == 3 && record.endTime == 9);
    Check(record.popup == IsText(data, "popup", "true"));
    const std::pair<const char*, const nlohmann::json*> objects[] = {{"reward", &record.reward},
                                                                     {"price", &record.price}};
    for (const auto& [key, kept] : objects) {
        const auto found = data.find(key);
        Check(found == data.end() || found->is_null() ? *kept == nlohmann::json::object() : *kept == *found);
    }
    return 0;
}
