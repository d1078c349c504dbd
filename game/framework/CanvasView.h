#pragma once
// A view whose alpha is its object's canvas group (added when missing); showing it also makes
// the group block pointer input, hiding it lets input through.
#include "engine/ui/CanvasGroup.h"
#include "game/framework/View.h"

namespace Tavory::Pattern {

class CanvasView : public View {
public:
    float Alpha() const override;
    void SetAlpha(float alpha) override;
    void SetVisibility(bool show) override;

protected:
    void OnInitialization(FabricRetailer& /*retailer*/) override {}
    void OnViewModelsReady() override {}
    void DisposeUnmanaged() override;
    engine::ui::CanvasGroup& canvasGroup() const;

private:
    mutable engine::ui::CanvasGroup* m_canvasGroup = nullptr;
};

}  // namespace Tavory::Pattern
