#pragma once

#include "rules/board.h"
#include "rules/level_design.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace Oozeway::Testing {

// A level drawn as text, top row first; the last row is y = 0 and the first column x = 0. Rows may be shorter
// than the field: the rest is free.
//   r g b y  slimes      R G B Y  sweets      #  wall        1 2 3  destroyable wall with that many lives
//   ^ trap   O black hole   * star   P C N K  teleports (purple, cyan, orange, pink)   . free
// Items are listed bottom row first, left to right, so that is also the slimes' and teleports' order.
inline Rules::LevelDesign Picture(std::initializer_list<std::string_view> rows, int steps = 0,
                                  float time = 0) {
    using namespace Rules;
    using Logic::Slimes::SlimeColor;
    LevelDesign design;
    design.steps = steps;
    design.time = time;
    const int height = static_cast<int>(rows.size());
    for (int y = 0; y < height; ++y) {
        const std::string_view row = rows.begin()[height - 1 - y];
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            LevelItem item;
            item.cell = {x, y};
            const char c = row[x];
            const auto color = [](char letter) {
                switch (letter) {
                case 'r':
                case 'R':
                    return SlimeColor::Red;
                case 'g':
                case 'G':
                    return SlimeColor::Green;
                case 'b':
                case 'B':
                    return SlimeColor::Blue;
                default:
                    return SlimeColor::Yellow;
                }
            };
            switch (c) {
            case '.':
                continue;
            case 'r':
            case 'g':
            case 'b':
            case 'y':
                item.kind = ItemKind::Slime;
                item.color = color(c);
                break;
            case 'R':
            case 'G':
            case 'B':
            case 'Y':
                item.kind = ItemKind::Exit;
                item.color = color(c);
                break;
            case '#':
                item.kind = ItemKind::Obstacle;
                break;
            case '1':
            case '2':
            case '3':
                item.kind = ItemKind::DestroyableObstacle;
                item.lives = c - '0';
                break;
            case '^':
                item.kind = ItemKind::Trap;
                break;
            case 'O':
                item.kind = ItemKind::BlackHole;
                break;
            case '*':
                item.kind = ItemKind::Star;
                break;
            case 'P':
            case 'C':
            case 'N':
            case 'K':
                item.kind = ItemKind::Teleport;
                item.teleportColor = c == 'P'   ? TeleportColor::Purple
                                     : c == 'C' ? TeleportColor::Cyan
                                     : c == 'N' ? TeleportColor::Orange
                                                : TeleportColor::Pink;
                break;
            default:
                throw std::invalid_argument(std::string("unknown picture character ") + c);
            }
            design.items.push_back(item);
        }
    }
    return design;
}

inline Rules::Board PictureBoard(std::initializer_list<std::string_view> rows, int steps = 0,
                                 float time = 0) {
    auto board = Rules::Board::Build(Picture(rows, steps, time));
    if (!board) {
        throw std::invalid_argument(board.ErrorMessage());
    }
    return board.Value();
}

// The cell index of (x, y).
inline std::uint8_t At(int x, int y) {
    return static_cast<std::uint8_t>(Rules::Board::CellIndex({x, y}));
}

} // namespace Oozeway::Testing
