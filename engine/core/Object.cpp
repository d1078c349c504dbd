/*
 * Gives each object an id counted atomically from 1 and a liveness cell, marked dead on
 * destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object()
    : m_liveness(std::make_shared<detail::Liveness>()), m_instanceId(g_nextInstanceId++) {}

Object::~Object() {
    m_liveness->alive = false;
}

}  // namespace engine
