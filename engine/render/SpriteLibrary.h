#pragma once
// Procedural sprites by name, drawn on demand into images at the size they are shown and kept
// in a bounded cache. Names:
//   "icon/<id>"    coin, gem, settings (or gear), sound_on, sound_off, vibration_on,
//                  vibration_off, play, pause, close (or x), check, lock, star, gift, arrow
//                  (pointing right), video (or camera), trophy, shop, balls, speed, clock,
//                  loading, medal_gold, medal_silver, medal_bronze
//   "shape/<id>"   white circle, soft (radial glow), square, rounded, ring; for tinting
//   "flag/<CODE>"  a flag by ISO code ("flag/FR"), or "flag/<index>" by table position
//   any other name the application registered with a painter (see SpriteCanvas)
// Icons that are glyphs (settings, sound, play...) are white so a tint colours them; coins,
// gems, stars, gifts, trophies and locks carry their own colours from the style guide.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/FlagTable.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteCanvas.h"
#include "engine/render/StyleGuide.h"
#include "engine/render/detail/LruCache.h"

namespace engine {

class SpriteLibrary {
public:
    SpriteLibrary(std::shared_ptr<const StyleGuide> style, std::shared_ptr<const FlagTable> flags,
                  size_t cacheEntries = 256);

    bool Has(std::string_view name) const;
    // Serves `name` with `painter` from now on (replacing an earlier painter of that name).
    // Built-in names cannot be taken over.
    void Register(std::string name, SpritePainter painter);
    // The sprite drawn for a box of about `width` x `height` pixels (sizes are rounded up to a
    // few steps, so a growing button does not redraw every frame). Null, logged once per name,
    // for an unknown name.
    ImagePtr Get(std::string_view name, int width, int height);
    // Width over height the sprite is designed at: 1 for icons and shapes, the flag's ratio.
    float NaturalAspect(std::string_view name) const;

    // Every icon name, with its "icon/" prefix.
    static std::vector<std::string> IconNames();
    static std::vector<std::string> ShapeNames();

    const StyleGuide& style() const { return *m_style; }
    const FlagTable& flags() const { return *m_flags; }
    const render_detail::CacheCounters& cacheCounters() const { return m_cache.counters(); }

    // Pixel size a request is drawn at.
    static int QuantizeSize(int pixels);

private:
    const FlagDesign* FlagFor(std::string_view id) const;

    std::shared_ptr<const StyleGuide> m_style;
    std::shared_ptr<const FlagTable> m_flags;
    render_detail::LruCache<ImagePtr> m_cache;
    std::set<std::string, std::less<>> m_warned;
    std::map<std::string, SpritePainter, std::less<>> m_painters;
};

}  // namespace engine
