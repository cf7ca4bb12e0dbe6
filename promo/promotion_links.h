#pragma once

#include <string_view>

namespace bv {

class Engine;

/// Opens a store link that came with the promotion feed in the system's browser or store.
/// Feed text is outside input: it goes only through the system services, which hand over
/// nothing but https, the allowed store schemes and http to loopback, and never through a
/// shell. False when it was refused or there are no system services (both logged).
bool OpenPromotionStoreLink(Engine& engine, std::string_view storelink);

}  // namespace bv
