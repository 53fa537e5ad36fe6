// Nodes that game code puts into the current scene group in layers of their own, beside the layers
// of the state screens. The group never owns them. Main thread only.
#pragma once

namespace Orvane
{
class ISceneNode;
}

namespace Skyhaul
{
// Adds the layer (once) just before or just after the reference layer (null: the default layer) and
// puts the node into it; false when there is no scene.
bool AddNodeInOwnLayer(Orvane::ISceneNode* node, const char* layer, const char* reference, bool after);
// Takes the node out of the current scene group; nothing when there is no scene.
void RemoveNodeFromScene(Orvane::ISceneNode* node);
}
