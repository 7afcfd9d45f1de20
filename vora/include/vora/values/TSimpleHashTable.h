#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "vora/core/CObject.h"
#include "vora/text/String.h"

namespace vora {

/// The base of every hash table; nothing of its own.
class CSimpleHashTableTemplateBase : public CObject {};

/// A chained hash table keyed by String: keys are hashed with hashCode and matched with equals, so
/// the same text in different encodings is one key. Each node keeps its key's hash, so growing
/// never hashes again. It grows by doubling from 10 buckets and never shrinks. Iteration runs over
/// the buckets in ascending order, each chain from its head. No lock: the owner guards the table.
template <class K, class V>
class TSimpleHashTable : public CSimpleHashTableTemplateBase {
public:
    struct Node {
        std::uint32_t hash;
        K key;
        V value;
        Node* next;
    };

    static constexpr double maxLoad = 0.8;
    static constexpr double growth = 2.0;
    static constexpr int firstBucketCount = 10;

    TSimpleHashTable() = default;
    ~TSimpleHashTable() override { clear(); }
    TSimpleHashTable(const TSimpleHashTable&) = delete;
    TSimpleHashTable& operator=(const TSimpleHashTable&) = delete;

    /// The node of the key, or null; hashOut, when given, receives the key's hash either way.
    Node* find(const K& key, std::uint32_t* hashOut = nullptr) const {
        const auto hash = static_cast<std::uint32_t>(key->hashCode());
        if (hashOut) *hashOut = hash;
        if (bucketCount_ == 0) return nullptr;
        for (Node* node = buckets_[hash % static_cast<std::uint32_t>(bucketCount_)]; node;
             node = node->next) {
            if (node->hash == hash && node->key->equals(key.get(), 0, -1)) return node;
        }
        return nullptr;
    }

    /// Replaces the value of an existing key, or adds a node.
    void put(const K& key, const V& value) {
        std::uint32_t hash = 0;
        if (Node* node = find(key, &hash)) {
            node->value = value;
            return;
        }
        if (static_cast<double>(count_ + 1) >= static_cast<double>(bucketCount_) * maxLoad) rebuild();
        Node*& head = buckets_[hash % static_cast<std::uint32_t>(bucketCount_)];
        head = new Node{hash, key, value, head};
        ++count_;
    }

    bool remove(const K& key) {
        if (bucketCount_ == 0) return false;
        const auto hash = static_cast<std::uint32_t>(key->hashCode());
        for (Node** link = &buckets_[hash % static_cast<std::uint32_t>(bucketCount_)]; *link;
             link = &(*link)->next) {
            Node* node = *link;
            if (node->hash == hash && node->key->equals(key.get(), 0, -1)) {
                *link = node->next;
                delete node;
                --count_;
                return true;
            }
        }
        return false;
    }

    /// Destroys every node and the buckets; the next insertion starts again with 10.
    void clear() {
        for (int k = 0; k < bucketCount_; ++k) {
            for (Node* node = buckets_[k]; node;) delete std::exchange(node, node->next);
        }
        buckets_.reset();
        bucketCount_ = 0;
        count_ = 0;
    }

    int count() const noexcept { return count_; }
    int bucketCount() const noexcept { return bucketCount_; }
    /// The head of a bucket's chain, for iteration.
    Node* bucket(int index) const noexcept { return buckets_[index]; }

    /// Calls f for every node in iteration order.
    template <class F>
    void forEach(F&& f) const {
        for (int k = 0; k < bucketCount_; ++k) {
            for (Node* node = buckets_[k]; node; node = node->next) f(*node);
        }
    }

private:
    void rebuild() {
        int size = firstBucketCount;
        if (bucketCount_ > 0) {
            size = static_cast<int>(bucketCount_ * growth);
            if (size <= bucketCount_) size = bucketCount_ + 1;
        }
        auto fresh = std::make_unique<Node*[]>(static_cast<std::size_t>(size));
        for (int k = 0; k < bucketCount_; ++k) {
            for (Node* node = buckets_[k]; node;) {
                Node* next = node->next;
                Node*& head = fresh[node->hash % static_cast<std::uint32_t>(size)];
                node->next = head;
                head = node;
                node = next;
            }
        }
        buckets_ = std::move(fresh);
        bucketCount_ = size;
    }

    std::unique_ptr<Node*[]> buckets_;
    int bucketCount_ = 0;
    int count_ = 0;
};

}  // namespace vora
