#pragma once
// The switches of the quality preset in force that change what the renderer draws, and so what
// a frame costs. The render system takes them from the scene's quality settings every frame.
#include <limits>

namespace engine {

struct QualityPreset;

struct RenderQuality {
    bool trails = true;                                    // ball trails drawn at all
    float trailLength = 1;                                 // share of each trail's length drawn
    int particleBudget = std::numeric_limits<int>::max();  // particles drawn per frame
    bool antiAliasing = true;  // smooth edges on world shapes and trails
    int outlineDetail = 2;     // 0 none, 1 hard-edged, 2 smooth
    int shadowDetail = 2;      // 0 none, 1 blob, 2 soft
    float renderScale = 1;     // the world is drawn at this share of the target, then enlarged

    static RenderQuality From(const QualityPreset& preset);
};

}  // namespace engine
