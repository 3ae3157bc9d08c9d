#pragma once

#include "gameplay/field/placeable.h"
#include "platform/core/enum_names.h"

#include <cstdint>
#include <string>

namespace Oozeway::Logic::GameField {

/// Wall pictures; a value's name is the file name of its sprite under "Obstacle/".
enum class ObstacleImage : std::int32_t { None = 0, A = 1 };

/// A wall: its collider on the obstacle layer stops slimes. The destroyer slime and hints take it away
/// (Deactivate, which raises Destroyed), undo brings it back (Activate).
class Obstacle : public Placeable {
public:
    /// Resource folder of the wall sprites.
    static constexpr const char* SPRITE_FOLDER = "Obstacle/";

    /// The wall picture levels ask for: "Obstacle/A" whatever the index; nothing without an image.
    void SetImageByLevelIndex(int index);
    /// The picture "Obstacle/" + the name of ObstacleImage `number` (its digits for unnamed values).
    void SetImage(int number);

    void Activate(ICell& cell) override;
    void Deactivate() override;

protected:
    void Start() override;

private:
    void ShowSprite(const std::string& path);
};

} // namespace Oozeway::Logic::GameField

template <>
inline constexpr auto Platform::EnumNames<Oozeway::Logic::GameField::ObstacleImage> = Platform::Names("None",
                                                                                                      "A");
