#pragma once
// One-method interfaces of the match cycle. Components implement them beside their component
// base; the controller finds them with GetComponentsInChildren<IInitialize>() and the like.

namespace engine {

class IInitialize {
public:
    virtual ~IInitialize() = default;
    // Once, during the controller's set-up.
    virtual void Initialize() = 0;
};

class IRestartForGame {
public:
    virtual ~IRestartForGame() = default;
    // Before every match.
    virtual void RestartForGame() = 0;
};

class IClear {
public:
    virtual ~IClear() = default;
    // The object is being replaced; drop what it shows.
    virtual void Clear() = 0;
};

}  // namespace engine
