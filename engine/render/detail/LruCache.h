/*
 * Entries sit in a list from most to least recently used, and a hash index maps each key to its
 * list node. Find and Insert move the entry they touch to the front, while Insert and SetLimit
 * evict from the back. List and index must change together, or the index would hold dangling
 * iterators.
 */
#pragma once
// A least-recently-used map with an entry bound, and hit/miss counters for tests and stats.
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine::render_detail {

struct CacheCounters {
    uint64_t hits = 0;
    uint64_t misses = 0;
    uint64_t evictions = 0;
};

template <class Value>
class LruCache {
public:
    // A limit of 0 becomes 1, so the entry Insert has just put in front outlives its eviction
    // loop.
    explicit LruCache(size_t limit) : m_limit(limit < 1 ? 1 : limit) {}

    // The cached value (now most recent) or null; counts a hit or a miss.
    Value* Find(const std::string& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) {
            ++m_counters.misses;
            return nullptr;
        }
        ++m_counters.hits;
        // Splicing relinks the node without copying it, so index iterators and pointers returned
        // earlier stay valid.
        m_order.splice(m_order.begin(), m_order, it->second);
        return &it->second->second;
    }
    Value& Insert(const std::string& key, Value value) {
        if (auto it = m_index.find(key); it != m_index.end()) {
            it->second->second = std::move(value);
            m_order.splice(m_order.begin(), m_order, it->second);
            return it->second->second;
        }
        m_order.emplace_front(key, std::move(value));
        m_index.emplace(key, m_order.begin());
        while (m_order.size() > m_limit) {
            // The key is read from the last node, so the index entry goes first. With limit 2 and
            // order b, a, inserting c drops a.
            m_index.erase(m_order.back().first);
            m_order.pop_back();
            ++m_counters.evictions;
        }
        return m_order.front().second;
    }
    void SetLimit(size_t limit) {
        m_limit = limit < 1 ? 1 : limit;
        while (m_order.size() > m_limit) {
            m_index.erase(m_order.back().first);
            m_order.pop_back();
            ++m_counters.evictions;
        }
    }
    void Clear() {
        m_order.clear();
        m_index.clear();
    }
    size_t size() const { return m_order.size(); }
    size_t limit() const { return m_limit; }
    const CacheCounters& counters() const { return m_counters; }
    void ResetCounters() { m_counters = {}; }

    // Visits the most recent entry first, changing neither order nor counters.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (const auto& [key, value] : m_order) fn(key, value);
    }

private:
    using Entry = std::pair<std::string, Value>;
    size_t m_limit;
    std::list<Entry> m_order;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> m_index;
    CacheCounters m_counters;
};

}  // namespace engine::render_detail
