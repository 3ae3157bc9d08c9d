/*
 * Keeps a tree of slime positions in which parents own their children and children point back
 * without owning. Add and Remove change both directions of a link together, while the searches
 * walk down recursively and the depth count climbs the parent links.
 */
#include "generation/node.h"

#include <algorithm>

namespace Oozeway::Logic::LevelGenerator {

// `node` must not be null. The returned reference survives later additions, since the list moves
// the owning pointers and not the nodes.
Node& Node::Add(std::unique_ptr<Node> node) {
    node->parentNode = this;
    childNodes.push_back(std::move(node));
    return *childNodes.back();
}

std::unique_ptr<Node> Node::Remove(Node& node) {
    auto it = std::find_if(childNodes.begin(), childNodes.end(),
                           [&](const std::unique_ptr<Node>& child) { return child.get() == &node; });
    if (it == childNodes.end()) {
        return nullptr;
    }
    // Ownership is taken out before the erase, which would otherwise destroy the node with its
    // subtree.
    std::unique_ptr<Node> removed = std::move(*it);
    childNodes.erase(it);
    removed->parentNode = nullptr;
    return removed;
}

std::vector<Node*> Node::GetNodes(Helpers::IntVector2 target) {
    std::vector<Node*> out;
    CollectNodes(target, out);
    return out;
}

std::vector<Node*> Node::GetLeafs() {
    std::vector<Node*> out;
    CollectLeafs(out);
    return out;
}

int Node::GetDepth() const {
    int depth = 0;
    for (const Node* node = parentNode; node != nullptr; node = node->parentNode) {
        ++depth;
    }
    return depth;
}

void Node::CollectNodes(Helpers::IntVector2 target, std::vector<Node*>& out) {
    if (position == target) {
        out.push_back(this);
    }
    for (auto& child : childNodes) {
        child->CollectNodes(target, out);
    }
}

void Node::CollectLeafs(std::vector<Node*>& out) {
    if (childNodes.empty()) {
        out.push_back(this);
        return;
    }
    for (auto& child : childNodes) {
        child->CollectLeafs(out);
    }
}

} // namespace Oozeway::Logic::LevelGenerator
