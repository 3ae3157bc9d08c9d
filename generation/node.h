#pragma once

#include "rules/int_vector2.h"

#include <memory>
#include <vector>

namespace Oozeway::Logic::LevelGenerator {

/// One move sequence of the path tree: the square where the slime rests after its last move. A node owns its
/// children; the parent link is non-owning and valid while the parent lives. Main thread only.
class Node {
public:
    explicit Node(Helpers::IntVector2 position) : position(position) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// The node one move earlier; null for the root and for a node that was removed.
    Node* ParentNode() const { return parentNode; }
    Helpers::IntVector2 Position() const { return position; }
    /// The moves possible from here, in creation order.
    const std::vector<std::unique_ptr<Node>>& ChildNodes() const { return childNodes; }

    /// Makes this node the parent of `node` and appends it; returns the appended node.
    Node& Add(std::unique_ptr<Node> node);
    /// Detaches `node` if it is a child and hands it back (null when it is not a child of this node).
    std::unique_ptr<Node> Remove(Node& node);
    /// Drops every child together with its subtree.
    void RemoveChilds() { childNodes.clear(); }

    /// Pre-order list of the nodes of this subtree that stand on `position`.
    std::vector<Node*> GetNodes(Helpers::IntVector2 position);
    /// Pre-order list of the nodes of this subtree without children (this node when it has none).
    std::vector<Node*> GetLeafs();
    /// Number of ancestors; the root has depth 0.
    int GetDepth() const;

private:
    void CollectNodes(Helpers::IntVector2 target, std::vector<Node*>& out);
    void CollectLeafs(std::vector<Node*>& out);

    Node* parentNode = nullptr;
    Helpers::IntVector2 position;
    std::vector<std::unique_ptr<Node>> childNodes;
};

} // namespace Oozeway::Logic::LevelGenerator
