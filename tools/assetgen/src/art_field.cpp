// The battlefield: dry earth tiles, bushes, the concrete wall, and the two pickups.
// Static objects cast their shadows down-right, away from the light in the upper left.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

namespace {

// Value noise that repeats every `cells` cells across the tile, so tiles join seamlessly.
class TileNoise {
public:
    TileNoise(int cells, uint64_t seed) : cells_(cells), v_(cells * cells) {
        Rng rng(seed);
        for (double& x : v_)
            x = rng.next();
    }
    double at(double u, double v) const { // u, v in [0, 1)
        double x = u * cells_, y = v * cells_;
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        double fx = x - x0, fy = y - y0;
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        auto g = [&](int i, int j) {
            return v_[((j % cells_ + cells_) % cells_) * cells_ + ((i % cells_ + cells_) % cells_)];
        };
        double a = g(x0, y0) + (g(x0 + 1, y0) - g(x0, y0)) * fx;
        double b = g(x0, y0 + 1) + (g(x0 + 1, y0 + 1) - g(x0, y0 + 1)) * fx;
        return a + (b - a) * fy;
    }

private:
    int cells_;
    std::vector<double> v_;
};

// Calls draw at (x, y) and at every wrapped copy that may reach into the tile.
template <class F> void wrapped(double x, double y, double w, double h, F draw) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            draw(x + dx * w, y + dy * h);
}

} // namespace

void paintGround(cairo_t* cr, double w, double h) {
    cairo_surface_t* s = cairo_get_target(cr);
    cairo_surface_flush(s);
    int iw = cairo_image_surface_get_width(s), ih = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    TileNoise n4(4, 11), n8(8, 12), n16(16, 13), n64(64, 14);
    Rgb light = hex(0xb59a6a), dark = hex(0x8a6f47), moss = hex(0x7d8450);
    for (int y = 0; y < ih; ++y) {
        for (int x = 0; x < iw; ++x) {
            double u = double(x) / iw, v = double(y) / ih;
            double t =
                0.45 * n4.at(u, v) + 0.3 * n8.at(u, v) + 0.15 * n16.at(u, v) + 0.1 * n64.at(u, v);
            Rgb c = mix(dark, light, std::clamp((t - 0.25) * 1.8, 0.0, 1.0));
            double m = n8.at(v + 0.37, u + 0.11);
            if (m > 0.62)
                c = mix(c, moss, std::min(1.0, (m - 0.62) * 2.5) * 0.55);
            uint32_t* px = reinterpret_cast<uint32_t*>(data + y * stride) + x;
            *px = 0xff000000u | (uint32_t(c.r * 255) << 16) | (uint32_t(c.g * 255) << 8) |
                  uint32_t(c.b * 255);
        }
    }
    cairo_surface_mark_dirty(s);
    Rng rng(77);
    // Pebbles with a lit top and a shadow on the lower right.
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(1.2, 3.6);
        Rgb c = mix(hex(0x9c9080), hex(0xd6cbb6), rng.next());
        wrapped(x, y, w, h, [&](double px, double py) {
            cairo_arc(cr, px + r * 0.4, py + r * 0.4, r, 0, 2 * M_PI);
            setColor(cr, hex(0x3a2c18), 0.35);
            cairo_fill(cr);
            cairo_arc(cr, px, py, r, 0, 2 * M_PI);
            radialLitFill(cr, c, px, py, r, 0.3);
            cairo_new_path(cr);
        });
    }
    // Dry cracks.
    for (int i = 0; i < 6; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h), a = rng.range(0, 2 * M_PI);
        std::vector<std::pair<double, double>> pts{{x, y}};
        for (int k = 0; k < 5; ++k) {
            a += rng.range(-0.8, 0.8);
            x += std::cos(a) * 9;
            y += std::sin(a) * 9;
            pts.push_back({x, y});
        }
        wrapped(0, 0, w, h, [&](double ox, double oy) {
            cairo_move_to(cr, pts[0].first + ox, pts[0].second + oy);
            for (auto& p : pts)
                cairo_line_to(cr, p.first + ox, p.second + oy);
            setColor(cr, hex(0x5a4528), 0.45);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        });
    }
    // Tufts of dry grass.
    for (int i = 0; i < 14; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h);
        wrapped(x, y, w, h, [&](double px, double py) {
            for (int b = 0; b < 5; ++b) {
                double a = -M_PI / 2 + (b - 2) * 0.35;
                cairo_move_to(cr, px, py);
                cairo_line_to(cr, px + std::cos(a) * 6, py + std::sin(a) * 6);
            }
            setColor(cr, hex(0x6f7a3a), 0.8);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        });
    }
}

void paintGrass(cairo_t* cr, double w, double h, int kind, bool seeThrough) {
    cairo_push_group(cr);
    Rng rng(kind == 1 ? 501 : 502);
    struct Clump {
        double x, y, r;
        Rgb c;
    };
    std::vector<Clump> clumps;
    // Clumps fill the whole box: the game hides tanks inside the picture's full rectangle.
    int n = kind == 1 ? 46 : 58;
    for (int i = 0; i < n; ++i) {
        double r = rng.range(22, 40);
        double x = rng.range(r * 0.8, w - r * 0.8 - 6), y = rng.range(r * 0.8, h - r * 0.8 - 6);
        Rgb c = mix(hex(0x3f7d2a), hex(0x6fae3a), rng.next());
        if (kind == 2)
            c = mix(c, hex(0x2f6b3a), 0.35);
        clumps.push_back({x, y, r, c});
    }
    std::sort(clumps.begin(), clumps.end(),
              [](const Clump& a, const Clump& b) { return a.y + a.x * 0.3 < b.y + b.x * 0.3; });
    for (const Clump& k : clumps)
        ellipseShadow(cr, k.x + 6, k.y + 7, k.r * 1.05, k.r, 0.35);
    for (const Clump& k : clumps) {
        cairo_arc(cr, k.x, k.y, k.r, 0, 2 * M_PI);
        setColor(cr, hex(0x1e3d16));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    for (const Clump& k : clumps) {
        cairo_arc(cr, k.x, k.y, k.r, 0, 2 * M_PI);
        radialLitFill(cr, k.c, k.x, k.y, k.r, 0.32);
        cairo_new_path(cr);
        // Leaf highlights towards the light.
        for (int l = 0; l < 4; ++l) {
            double a = M_PI * 1.25 + rng.range(-0.6, 0.6), d = k.r * rng.range(0.3, 0.7);
            cairo_save(cr);
            cairo_translate(cr, k.x + std::cos(a) * d, k.y + std::sin(a) * d);
            cairo_rotate(cr, a + 0.8);
            cairo_scale(cr, 1, 0.45);
            cairo_arc(cr, 0, 0, k.r * 0.22, 0, 2 * M_PI);
            cairo_restore(cr);
            setColor(cr, shade(k.c, 0.35), 0.8);
            cairo_fill(cr);
        }
    }
    // A few flowers make the two patches look different.
    Rgb flower = kind == 1 ? hex(0xffe066) : hex(0xff8fb1);
    for (int i = 0; i < (kind == 1 ? 9 : 12); ++i) {
        double x = rng.range(20, w - 20), y = rng.range(20, h - 20);
        cairo_arc(cr, x, y, 2.6, 0, 2 * M_PI);
        setColor(cr, flower);
        cairo_fill_preserve(cr);
        outlinePath(cr, 0.8, hex(0x3a3010));
    }
    cairo_pop_group_to_source(cr);
    // The see-through picture is what the player sees while hiding inside the patch.
    cairo_paint_with_alpha(cr, seeThrough ? 0.42 : 1.0);
    if (seeThrough) {
        for (const Clump& k : clumps) {
            cairo_arc(cr, k.x, k.y, k.r, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
        }
        setColor(cr, hex(0xd8ffb0), 0.35);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

void paintWall(cairo_t* cr, double w, double h, bool horizontal) {
    // Segments overlap their neighbours (0.6 of their length must span a tile), so the pattern
    // repeats every 256 points measured from the segment's centre: overlapping copies coincide.
    // Everything is opaque so the overlaps do not darken.
    double len = horizontal ? w : h, thick = horizontal ? h : w;
    cairo_save(cr);
    if (!horizontal) {
        // Draw the vertical wall as the horizontal one turned a quarter, with its lit side
        // kept towards the upper left.
        cairo_translate(cr, w, 0);
        cairo_rotate(cr, M_PI / 2);
    }
    double face = std::round(thick * 0.28); // the side facing away from the light
    Rgb top = hex(0xa9a49a), side = hex(0x5d5850);
    double centre = len / 2;
    const double block = 64;
    for (int k = -4; k <= 4; ++k) {
        double x0 = centre + k * block, x1 = x0 + block;
        double cx0 = std::max(0.0, x0), cx1 = std::min(len, x1);
        if (cx1 <= cx0)
            continue;
        int m = ((k % 4) + 4) % 4;
        Rgb t = shade(top, (m == 1 ? 0.05 : m == 3 ? -0.05 : 0));
        bool topLit = horizontal; // the lit long side is at the top for horizontal walls
        double fy0 = topLit ? 0 : face, fy1 = topLit ? thick - face : thick;
        cairo_rectangle(cr, cx0, fy0, cx1 - cx0, fy1 - fy0);
        litFill(cr, t, 0, fy0, 0, fy1, 0.12);
        cairo_new_path(cr);
        double sy0 = topLit ? thick - face : 0;
        cairo_rectangle(cr, cx0, sy0, cx1 - cx0, face);
        setColor(cr, side);
        cairo_fill(cr);
        // Hazard band on every other block.
        if (m % 2 == 0) {
            cairo_save(cr);
            cairo_rectangle(cr, cx0, fy0 + (fy1 - fy0) * 0.36, cx1 - cx0, (fy1 - fy0) * 0.28);
            cairo_clip(cr);
            for (double sx = x0 - 20; sx < x1 + 20; sx += 12) {
                cairo_move_to(cr, sx, fy1);
                cairo_line_to(cr, sx + 6, fy1);
                cairo_line_to(cr, sx + 6 + (fy1 - fy0), fy0);
                cairo_line_to(cr, sx + (fy1 - fy0), fy0);
                cairo_close_path(cr);
            }
            setColor(cr, hex(0xe0b22a));
            cairo_fill(cr);
            cairo_restore(cr);
        }
        // Seam between blocks.
        if (x0 >= 0 && x0 <= len) {
            cairo_move_to(cr, x0 + 0.5, 0);
            cairo_line_to(cr, x0 + 0.5, thick);
            setColor(cr, hex(0x3a362f));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        // Bolts.
        for (int b = 0; b < 2; ++b) {
            double bx = x0 + (b == 0 ? 10 : block - 10), by = (fy0 + fy1) / 2;
            if (bx < 2 || bx > len - 2)
                continue;
            cairo_arc(cr, bx, by, 2.2, 0, 2 * M_PI);
            setColor(cr, hex(0xd8d4cc));
            cairo_fill_preserve(cr);
            outlinePath(cr, 0.8, hex(0x3a362f));
        }
    }
    // Dark edge lines along both long sides (the ends stay open so segments join).
    cairo_move_to(cr, 0, 1);
    cairo_line_to(cr, len, 1);
    cairo_move_to(cr, 0, thick - 1);
    cairo_line_to(cr, len, thick - 1);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintExpStone(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h * 0.45;
    // Glow.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 2, cx, cy, w * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.5, 1, 0.9, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.5, 1, 0.9, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    double rx = w * 0.3, ry = h * 0.38;
    cairo_move_to(cr, cx, cy - ry);
    cairo_line_to(cr, cx + rx, cy - ry * 0.3);
    cairo_line_to(cr, cx + rx * 0.7, cy + ry * 0.6);
    cairo_line_to(cr, cx, cy + ry);
    cairo_line_to(cr, cx - rx * 0.7, cy + ry * 0.6);
    cairo_line_to(cr, cx - rx, cy - ry * 0.3);
    cairo_close_path(cr);
    litFill(cr, hex(0x2fd6b8), cx - rx, cy - ry, cx + rx, cy + ry, 0.35);
    outlinePath(cr, 2);
    // Facets: the upper-left ones catch the light.
    cairo_move_to(cr, cx, cy - ry);
    cairo_line_to(cr, cx - rx, cy - ry * 0.3);
    cairo_line_to(cr, cx - rx * 0.2, cy + ry * 0.1);
    cairo_close_path(cr);
    setColor(cr, hex(0xd8fff4), 0.8);
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy - ry);
    cairo_line_to(cr, cx - rx * 0.2, cy + ry * 0.1);
    cairo_line_to(cr, cx, cy + ry);
    setColor(cr, hex(0x0f6b5c), 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    caption(cr, "XP", cx + rx * 0.15, cy + ry * 0.35, h * 0.22, Rgb{1, 1, 1}, kInk, 1.6);
}

void paintRepairBox(cairo_t* cr, double w, double h) {
    double m = 3;
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m, 4);
    litFill(cr, hex(0x9a6b3a), m, m, w - m, h - m, 0.25);
    outlinePath(cr, 2);
    // Planks.
    for (int i = 1; i < 3; ++i) {
        double y = m + (h - 2 * m) * i / 3.0;
        cairo_move_to(cr, m + 2, y);
        cairo_line_to(cr, w - m - 2, y);
    }
    setColor(cr, hex(0x5a3a1a), 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // White disc with a red cross.
    double cx = w / 2, cy = h / 2, r = w * 0.28;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    radialLitFill(cr, hex(0xf4f1ea), cx, cy, r, 0.15);
    outlinePath(cr, 1.6);
    double a = r * 0.62, b = r * 0.22;
    cairo_rectangle(cr, cx - a, cy - b, 2 * a, 2 * b);
    cairo_rectangle(cr, cx - b, cy - a, 2 * b, 2 * a);
    setColor(cr, hex(0xe23a32));
    cairo_fill(cr);
}

void paintStoneShadow(cairo_t* cr, double w, double h) {
    ellipseShadow(cr, w / 2 + 2, h / 2 + 1, w / 2 - 2, h / 2 - 1, 0.5);
}

void paintBoxShadow(cairo_t* cr, double w, double h) {
    // The shadow sits centred on the box in the game, so it carries the down-right offset.
    boxShadow(cr, 5, 5, w - 10, h - 10, 5, 5, 0.55);
}

} // namespace assetgen
