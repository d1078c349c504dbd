#pragma once
// One upgrade kind at its current level: the price of the next level and the current effect,
// both computed from the kind's config. The level lives in the binary preference files under
// "<KIND>IncrementalLevel".
#include <memory>
#include <string>

#include "game/progression/IncrementalConfig.h"

namespace game {

class IncrementalData {
public:
    // Reads the stored level (0 when absent; a negative one is logged and read as 0), then
    // Refresh. `config` is shared with the manager and must not be null.
    explicit IncrementalData(std::shared_ptr<const IncrementalConfig> config);
    virtual ~IncrementalData() = default;

    const IncrementalConfig& Config() const { return *m_Config; }
    int Price() const { return m_Price; }
    float Value() const { return m_Value; }
    int Level() const { return m_Level; }
    // Stores the level at once: the cache and its file, so a kill right after a purchase keeps it.
    void SetLevel(int level);

    // Price and value for the current level.
    virtual void Refresh();
    // Whether the next level is offered through a video: the level is a multiple of rvStep or
    // the coins held fall short, a video is ready, and it is not the first level.
    bool IsRV(double _Amount, bool videoReady) const;

    // "BALLSCOUNTIncrementalLevel".
    static std::string LevelKey(EIncrementalType type);

protected:
    std::shared_ptr<const IncrementalConfig> m_Config;
    int m_Price = 0;
    int m_Level = 0;
    float m_Value = 0;
};

}  // namespace game
