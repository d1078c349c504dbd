#pragma once
// The meta features' patches: collectibles (view model and fly-effect service), shop, trade.
#include "game/framework/FabricPatch.h"

namespace Tavory::Meta::Collectibles {
class CollectiblePatch : public Pattern::FabricPatch {
public:
    explicit CollectiblePatch(const Pattern::PatchContext& context) { FillCollections(context); }

protected:
    void FillCollections(const Pattern::PatchContext& context) override;
};
}  // namespace Tavory::Meta::Collectibles

namespace Tavory::Meta::Shop {
// Needs the collectibles patch attached first.
class ShopPatch : public Pattern::FabricPatch {
public:
    explicit ShopPatch(const Pattern::PatchContext& context) { FillCollections(context); }

protected:
    void FillCollections(const Pattern::PatchContext& context) override;
};
}  // namespace Tavory::Meta::Shop

namespace Tavory::Meta::Trade {
class TradePatch : public Pattern::FabricPatch {
public:
    explicit TradePatch(const Pattern::PatchContext& context) { FillCollections(context); }

protected:
    void FillCollections(const Pattern::PatchContext& context) override;
};
}  // namespace Tavory::Meta::Trade
