/*
 * Paints pictures from XML descriptions and encodes them as image files. Paint checks the root
 * element, makes a Canvas and runs the painter that FindPainter gives for each child element, in
 * document order, so later shapes work on what earlier ones left. A painter reads its attributes
 * through an Element, which reports bad ones by throwing, and visits pixels with
 * Canvas::ForEachPixel. Shapes with an edge compute a signed distance, negative inside, and let
 * Canvas::Coverage turn it into a soft edge. The seeded painters draw from ValueNoise or
 * RandomSequence. PaintFile adds loading and the file's path in errors, and WritePng adds the
 * encoding.
 */
#include "authoring/PicturePainter.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "authoring/Canvas.h"
#include "authoring/DescriptionValues.h"
#include "authoring/ValueNoise.h"
#include "authoring/WriteFile.h"
#include "engine/graphics/Image.h"

namespace Authoring {
namespace {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Rises from 0 at edge0 to 1 at edge1 with a flat slope at both ends. From 0.5 to 0.65, the value
// 0.575 gives t = 0.5 and a result of 0.5. Equal edges would divide by zero, so they make a hard
// step instead.
float SmoothStep(float edge0, float edge1, float value) {
    if (edge1 == edge0) return value < edge0 ? 0.0f : 1.0f;
    const float t = std::clamp((value - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Reads the attributes of one description element, naming the element in every error.
class Element {
public:
    // Holds a reference to the canvas, which must outlive the element. An absent or empty mode
    // means "over"; a value other than "over" and "erase" is an error, even for painters that
    // never call Put.
    Element(const pugi::xml_node& node, const Canvas& canvas)
        : node_(node), canvas_(canvas), erase_(std::string(node.attribute("mode").value()) == "erase") {
        const std::string mode = node.attribute("mode").value();
        if (!mode.empty() && mode != "erase" && mode != "over") Fail("mode must be \"over\" or \"erase\"");
    }

    [[noreturn]] void Fail(const std::string& what) const { DescriptionValues::Fail(node_, what); }

    bool Has(const char* name) const { return !node_.attribute(name).empty(); }

    float Number(const char* name, float fallback) const { return DescriptionValues::Number(node_, name, fallback); }
    float Required(const char* name) const { return DescriptionValues::Required(node_, name); }

    uint32_t Seed() const { return static_cast<uint32_t>(Number("seed", 1.0f)); }

    Rgba Colour(const char* name, const Rgba& fallback) const {
        const pugi::xml_attribute attribute = node_.attribute(name);
        if (attribute.empty()) return fallback;
        const std::string text = attribute.value();
        unsigned r = 0, g = 0, b = 0, a = 255;
        int used = 0;
        // The length and the count from %n must both fit. "#12345g" has seven characters and
        // yields three numbers, but the scan stops after six, so it is refused.
        bool good = text.size() == 7 && std::sscanf(text.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &used) == 3 && used == 7;
        if (!good) {
            good = text.size() == 9 && std::sscanf(text.c_str(), "#%2x%2x%2x%2x%n", &r, &g, &b, &a, &used) == 4 &&
                   used == 9;
        }
        if (!good) Fail(std::string("attribute ") + name + " is not a colour (#rrggbb or #rrggbbaa)");
        Rgba colour{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        // Opacity multiplies the alpha of a parsed colour only. The fallback returned above is
        // left alone, so a missing color2 that falls back on color does not get the opacity twice.
        colour.a *= Number("opacity", 1.0f);
        return colour;
    }

    Rgba Colour() const {
        // Erasing uses only the coverage, so a shape that cuts away may leave its colour out.
        if (!Has("color") && erase_) return {};
        if (!Has("color")) Fail("attribute color is missing");
        return Colour("color", {});
    }

    float Soft() const { return Number("soft", 1.5f); }

    // Paints a shape's pixel: over what is there, or, with mode="erase", cutting it away.
    void Put(Canvas& canvas, int x, int y, const Rgba& colour, float coverage) const {
        if (erase_) {
            canvas.Erase(x, y, coverage);
        } else {
            canvas.Over(x, y, colour, coverage);
        }
    }
    // The band [top, bottom) of rows an element works on, the whole canvas by default.
    float Top() const { return Number("top", 0.0f); }
    // The height is that of the canvas being painted, which is the "area" part and not the whole
    // picture when an area is given.
    float Bottom() const { return Number("bottom", static_cast<float>(canvas_.Height())); }

    const pugi::xml_node& Node() const { return node_; }

private:
    pugi::xml_node node_;
    const Canvas& canvas_;
    bool erase_;
};

// Turns a point into the frame of a shape centred at (cx, cy) and turned by `degrees`.
Point ToLocal(float px, float py, float cx, float cy, float degrees) {
    // Turns the offset from the centre back by the angle, so the caller can test an upright shape.
    // As y grows downwards, positive angles turn the shape clockwise on screen. At 90 degrees, a
    // point 10 pixels below the centre becomes (10, 0), on the shape's own right side.
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float dx = px - cx;
    const float dy = py - cy;
    return {dx * c + dy * s, -dx * s + dy * c};
}

// The colour of a shape at a height within it: `color` at the top, `color2` at the bottom.
Rgba Shade(const Rgba& top, const Rgba& bottom, float localY, float halfHeight) {
    // A shape without height would divide by zero below. Otherwise the height runs from
    // -halfHeight to halfHeight: with a half height of 10, a localY of 5 gives 15 / 20, three
    // quarters of the way to the bottom colour.
    if (halfHeight <= 0.0f) return top;
    return Mix(top, bottom, std::clamp((localY + halfHeight) / (2.0f * halfHeight), 0.0f, 1.0f));
}

// Measures along the ray from the centre, which is exact for circles and an approximation for
// other ellipses. Here d is 1 on the outline, so radius / d is how far the outline lies in that
// direction. With rx = 20 and ry = 10, the point (30, 0) has d = 1.5 and a distance of 30 - 20 =
// 10. The centre has no direction, so it returns early with the smaller radius.
float EllipseDistance(Point local, float rx, float ry) {
    const float d = Length(local.x / rx, local.y / ry);
    if (d <= 0.0f) return -std::min(rx, ry);
    const float radius = Length(local.x, local.y);
    return radius - radius / d;
}

void PaintEllipse(Canvas& canvas, const Element& e, float cx, float cy, float rx, float ry, float angle,
                  const Rgba& top, const Rgba& bottom, float soft) {
    // The larger radius makes the box hold the ellipse at any angle, and the additions leave room
    // for the soft edge.
    const float reach = std::max(rx, ry) + soft + 1.0f;
    canvas.ForEachPixel(cx - reach, cy - reach, cx + reach, cy + reach, [&](int x, int y, float px, float py) {
        const Point local = ToLocal(px, py, cx, cy, angle);
        const float coverage = Canvas::Coverage(EllipseDistance(local, rx, ry), soft);
        if (coverage > 0.0f) e.Put(canvas, x, y, Shade(top, bottom, local.y, ry), coverage);
    });
}

void Gradient(Canvas& canvas, const Element& e) {
    struct Stop {
        float at;
        Rgba colour;
    };
    std::vector<Stop> stops;
    // Each stop is wrapped in an Element of its own, so an error in its attributes names the stop
    // and not the gradient.
    for (const pugi::xml_node& node : e.Node().children("stop")) {
        const Element stop(node, canvas);
        stops.push_back({stop.Required("at"), stop.Colour()});
    }
    if (stops.empty()) e.Fail("no <stop> children");
    const float top = e.Top();
    // At least one pixel, so an empty band does not divide by zero.
    const float height = std::max(1.0f, e.Bottom() - top);
    canvas.ForEachPixel(0, top, static_cast<float>(canvas.Width()), e.Bottom(), [&](int x, int y, float, float py) {
        const float t = (py - top) / height;
        Rgba colour = stops.front().colour;
        // Expects the stops in ascending order of "at" and takes the first one not above t. With
        // stops at 0, 0.4 and 1, t = 0.7 passes 0.4 and lies 0.3 / 0.6, or half way, between the
        // last two. Beyond the last stop its colour remains. Two stops at the same place make a
        // hard edge, and the span test avoids a division by zero when the first two coincide.
        for (size_t i = 1; i < stops.size(); ++i) {
            if (t <= stops[i].at) {
                const float span = stops[i].at - stops[i - 1].at;
                colour = span > 0.0f ? Mix(stops[i - 1].colour, stops[i].colour, (t - stops[i - 1].at) / span)
                                     : stops[i].colour;
                break;
            }
            colour = stops[i].colour;
        }
        canvas.Over(x, y, colour, 1.0f);
    });
}

// Soft drifts of colour where fractal noise rises above a threshold, fading at the band's edges.
void Clouds(Canvas& canvas, const Element& e) {
    const ValueNoise noise(e.Seed());
    const Rgba colour = e.Colour();
    // The lower limits on scale and stretch keep the divisions in the noise coordinates away from
    // zero.
    const float scale = std::max(1.0f, e.Number("scale", 160.0f));
    const float stretch = std::max(0.1f, e.Number("stretch", 2.5f));
    const float threshold = e.Number("threshold", 0.5f);
    const float soft = e.Number("softness", 0.15f);
    const float amount = e.Number("amount", 1.0f);
    const float top = e.Top();
    const float height = std::max(1.0f, e.Bottom() - top);
    canvas.ForEachPixel(0, top, static_cast<float>(canvas.Width()), e.Bottom(), [&](int x, int y, float px, float py) {
        const float t = (py - top) / height;
        // Full strength in the middle half of the band, falling to nothing at its top and bottom:
        // t = 0.1 gives 0.4.
        const float fade = std::min(1.0f, std::min(t, 1.0f - t) * 4.0f);
        // Dividing x by the larger number draws the drifts out sideways. The defaults spread one
        // unit of noise over 400 pixels across but 160 down.
        const float n = noise.Fractal(px / (scale * stretch), py / scale, 5);
        canvas.Over(x, y, colour, amount * fade * SmoothStep(threshold, threshold + soft, n));
    });
}

// Mottles the painted colours with fractal noise (alpha kept).
void Noise(Canvas& canvas, const Element& e) {
    const ValueNoise noise(e.Seed());
    const float scale = std::max(1.0f, e.Number("scale", 40.0f));
    const float amount = e.Number("amount", 0.1f);
    canvas.ForEachPixel(0, e.Top(), static_cast<float>(canvas.Width()), e.Bottom(),
                        [&](int x, int y, float px, float py) {
                            const float n = noise.Fractal(px / scale, py / scale, 4);
                            // Noise of 0.5 leaves the colour as it is. With the default amount of
                            // 0.1, a value of 1 multiplies it by 1.1 and a value of 0 by 0.9.
                            canvas.Atop(x, y, Scaled(canvas.Get(x, y), 1.0f + amount * (2.0f * n - 1.0f)), 1.0f);
                        });
}

void Ellipse(Canvas& canvas, const Element& e) {
    // Read before color2, which falls back on it; without color2 the shape is one flat colour.
    const Rgba top = e.Colour();
    PaintEllipse(canvas, e, e.Required("x"), e.Required("y"), e.Required("rx"), e.Required("ry"),
                 e.Number("angle", 0.0f), top, e.Colour("color2", top), e.Soft());
}

// A rectangle centred on (x, y), turned by `angle` degrees, with rounded corners.
void Rect(Canvas& canvas, const Element& e) {
    const float cx = e.Required("x");
    const float cy = e.Required("y");
    const float halfWidth = e.Required("width") / 2.0f;
    const float halfHeight = e.Required("height") / 2.0f;
    // A corner radius cannot exceed half the shorter side, or the inner rectangle used for the
    // distance would have a negative size. At the limit the shape is a capsule, or a circle when
    // the sides are equal.
    const float radius = std::min(e.Number("radius", 0.0f), std::min(halfWidth, halfHeight));
    const float angle = e.Number("angle", 0.0f);
    const float soft = e.Soft();
    const Rgba top = e.Colour();
    const Rgba bottom = e.Colour("color2", top);
    // Half the diagonal, so the box holds the rectangle at any angle.
    const float reach = Length(halfWidth, halfHeight) + soft + 1.0f;
    canvas.ForEachPixel(cx - reach, cy - reach, cx + reach, cy + reach, [&](int x, int y, float px, float py) {
        const Point local = ToLocal(px, py, cx, cy, angle);
        // The distance is taken to an inner rectangle, smaller by the radius on each side, and the
        // radius is then subtracted, which rounds the corners. For half sizes 50 and 20 with
        // radius 10, the point (55, 0) gives qx = 15 and qy = -10, so 15 - 10 = 5 pixels outside.
        // The centre gives -10 - 10 = -20, the depth below the nearest side.
        const float qx = std::abs(local.x) - (halfWidth - radius);
        const float qy = std::abs(local.y) - (halfHeight - radius);
        const float distance =
            Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
        const float coverage = Canvas::Coverage(distance, soft);
        if (coverage > 0.0f) e.Put(canvas, x, y, Shade(top, bottom, local.y, halfHeight), coverage);
    });
}

std::vector<Point> ParsePoints(const Element& e) {
    std::vector<Point> points;
    const char* text = e.Node().attribute("points").value();
    float x = 0.0f, y = 0.0f;
    int used = 0;
    // Each round reads one pair and moves past it by the count from %n. It stops at the first text
    // that is not a pair, and the check after the loop decides whether that was the end.
    while (std::sscanf(text, " %f , %f%n", &x, &y, &used) == 2) {
        points.push_back({x, y});
        text += used;
    }
    while (*text == ' ') ++text;
    // Text left over is an error, so "0,0 10,0 10" fails on its last number. A missing attribute
    // reads as empty text and fails for having too few points.
    if (*text != '\0' || points.size() < 3) e.Fail("attribute points needs three or more \"x,y\" pairs");
    return points;
}

// Signed distance to a closed polygon (negative inside).
float PolygonDistance(const std::vector<Point>& points, Point p) {
    float best = INFINITY;
    bool inside = false;
    // j trails i by one and starts at the last point, so the edge that closes the polygon is
    // included.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point a = points[j];
        const Point b = points[i];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float wx = p.x - a.x, wy = p.y - a.y;
        const float lengthSquared = ex * ex + ey * ey;
        // The nearest place on the edge, as a fraction from a to b, held to the ends of the edge.
        // Two equal points in a row make an edge without length, which is treated as a single
        // point.
        const float t = lengthSquared > 0.0f ? std::clamp((wx * ex + wy * ey) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, Length(wx - ex * t, wy - ey * t));
        // Counts the edges crossed by a ray going right from p; an odd number means inside, so
        // areas that overlap twice become holes. An edge counts only if one end is above p and the
        // other is not. A horizontal edge therefore never reaches the division by ey, and a corner
        // level with p is not counted twice where the outline passes through it.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * ex / ey) inside = !inside;
    }
    return inside ? -best : best;
}

void Polygon(Canvas& canvas, const Element& e) {
    const std::vector<Point> points = ParsePoints(e);
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const Point& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const float soft = e.Soft();
    const Rgba upper = e.Colour();
    const Rgba lower = e.Colour("color2", upper);
    // The colours run over the height of the polygon's bounding box, so Shade gets the row
    // relative to its middle.
    const float middle = (top + bottom) / 2.0f;
    canvas.ForEachPixel(left - soft - 1, top - soft - 1, right + soft + 1, bottom + soft + 1,
                        [&](int x, int y, float px, float py) {
                            const float coverage = Canvas::Coverage(PolygonDistance(points, {px, py}), soft);
                            if (coverage > 0.0f) {
                                e.Put(canvas, x, y, Shade(upper, lower, py - middle, (bottom - top) / 2.0f), coverage);
                            }
                        });
}

// Land below a wavy skyline: `color` at the skyline, `color2` at the bottom of the band.
void Ridge(Canvas& canvas, const Element& e) {
    const ValueNoise noise(e.Seed());
    const float baseline = e.Required("y");
    const float amplitude = e.Number("amplitude", 30.0f);
    const float wavelength = std::max(1.0f, e.Number("wavelength", 300.0f));
    const float soft = e.Soft();
    const float bottom = e.Bottom();
    const Rgba upper = e.Colour();
    const Rgba lower = e.Colour("color2", upper);
    // The skyline depends on the column alone, so it is worked out once per column and not for
    // each pixel. The lookup below needs x to stay within the canvas.
    std::vector<float> skyline(canvas.Width());
    for (uint32_t x = 0; x < canvas.Width(); ++x) {
        const float n = noise.Fractal((static_cast<float>(x) + 0.5f) / wavelength, 0.5f, 4);
        // Noise of 0.5 lies on the baseline and higher values rise above it, towards smaller y.
        // With a baseline of 200 and an amplitude of 30, noise of 0.75 puts the line at 185.
        skyline[x] = baseline - amplitude * (2.0f * n - 1.0f);
    }
    // Starts above the highest point the skyline can reach for noise from 0 to 1. The absolute
    // value keeps this true for a negative amplitude.
    canvas.ForEachPixel(0, baseline - std::abs(amplitude) - soft - 1, static_cast<float>(canvas.Width()), bottom,
                        [&](int x, int y, float, float py) {
                            const float line = skyline[static_cast<size_t>(x)];
                            const float coverage = Canvas::Coverage(line - py, soft);
                            if (coverage <= 0.0f) return;
                            // The skyline may come close to the bottom of the band or fall below
                            // it, so the divisor is at least one pixel.
                            const float t = std::clamp((py - line) / std::max(1.0f, bottom - line), 0.0f, 1.0f);
                            canvas.Over(x, y, Mix(upper, lower, t), coverage);
                        });
}

// A cluster of round dabs, lit from above: foliage, bushes, heaps of cloud.
void Blobs(Canvas& canvas, const Element& e) {
    RandomSequence random(e.Seed());
    const float cx = e.Required("x"), cy = e.Required("y");
    const float rx = e.Required("rx"), ry = e.Required("ry");
    const int count = static_cast<int>(e.Number("count", 20.0f));
    const float smallest = e.Number("min", 8.0f), largest = e.Number("max", 20.0f);
    const float shade = e.Number("shade", 0.2f);
    const float soft = e.Soft();
    const Rgba first = e.Colour();
    const Rgba second = e.Colour("color2", first);
    for (int i = 0; i < count; ++i) {
        // The draws come from one sequence, so their order is part of the picture: adding,
        // removing or swapping one changes what a given seed paints.
        const float angle = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        // The square root spreads the dabs evenly over the ellipse, where a plain random distance
        // would crowd them at the centre. A draw of 0.25 becomes 0.5, so a quarter of the dabs
        // fall in the inner half, which has a quarter of the area.
        const float distance = std::sqrt(random.Unit());
        const float radius = random.Range(smallest, largest);
        const Rgba colour = Mix(first, second, random.Unit());
        // Each dab is a little flatter than a circle. With the default shade of 0.2 its colour is
        // scaled by 1.2 at the top and 0.8 at the bottom.
        PaintEllipse(canvas, e, cx + rx * distance * std::cos(angle), cy + ry * distance * std::sin(angle), radius,
                     radius * 0.85f, 0.0f, Scaled(colour, 1.0f + shade), Scaled(colour, 1.0f - shade), soft);
    }
}

// A round light whose alpha falls from the centre to nothing at the radius.
void Glow(Canvas& canvas, const Element& e) {
    const float cx = e.Required("x"), cy = e.Required("y");
    // The lower limit avoids a division by zero for a radius of 0.
    const float radius = std::max(0.5f, e.Required("radius"));
    const float power = e.Number("power", 2.0f);
    const Rgba colour = e.Colour();
    canvas.ForEachPixel(cx - radius, cy - radius, cx + radius, cy + radius, [&](int x, int y, float px, float py) {
        const float t = 1.0f - Length(px - cx, py - cy) / radius;
        // The corners of the box lie outside the circle and have a negative t, for which pow with
        // a fractional power is not a number. With the default power of 2, half way out leaves a
        // quarter of the strength.
        if (t > 0.0f) canvas.Over(x, y, colour, std::pow(t, power));
    });
}

// The painterly pass: short soft strokes that pick up the colour under them, slightly
// changed, laid along a direction that wanders with the noise.
void Strokes(Canvas& canvas, const Element& e) {
    RandomSequence random(e.Seed());
    // The offset gives the strokes a direction field other than the noise that a clouds or noise
    // element with the same seed uses.
    const ValueNoise flow(e.Seed() + 101u);
    const int count = static_cast<int>(e.Number("count", 1000.0f));
    const float length = e.Number("length", 16.0f);
    const float halfWidth = e.Number("width", 4.0f) / 2.0f;
    const float baseAngle = e.Number("angle", 0.0f) * std::numbers::pi_v<float> / 180.0f;
    const float turbulence = e.Number("turbulence", 30.0f) * std::numbers::pi_v<float> / 180.0f;
    const float jitter = e.Number("jitter", 0.05f);
    const float opacity = e.Number("opacity", 0.6f);
    const float soft = e.Number("soft", 1.2f);
    const float top = e.Top();
    const float bottom = e.Bottom();
    const float width = static_cast<float>(canvas.Width());
    for (int i = 0; i < count; ++i) {
        const float cx = random.Range(0.0f, width);
        const float cy = random.Range(top, bottom);
        const float brightness = 1.0f + jitter * random.Range(-1.0f, 1.0f);
        const float warm = 0.5f * jitter * random.Range(-1.0f, 1.0f);
        // Reads the canvas as it is now, so a stroke can pick up the colour of strokes laid before
        // it.
        const Rgba under = canvas.Get(static_cast<int>(cx), static_cast<int>(cy));
        // Skips places that are less than half opaque. The four random draws of a stroke are
        // already made here, so a skipped stroke does not shift the ones after it.
        if (under.a < 0.5f) continue;
        Rgba colour = Scaled(under, brightness);
        // Red and blue move in opposite directions, making the stroke warmer or cooler. With the
        // default jitter of 0.05 the change is at most 2.5 percent.
        colour.r *= 1.0f + warm;
        colour.b *= 1.0f - warm;
        // Replaces the alpha picked up from the canvas, so a stroke's strength does not depend on
        // what lies under it.
        colour.a = opacity;
        // The noise turns the stroke by up to the turbulence to either side: 0.75 with 30 degrees
        // adds 15. Strokes near each other get similar angles because the noise changes slowly
        // over 180 pixels.
        const float angle = baseAngle + turbulence * (2.0f * flow.Fractal(cx / 180.0f, cy / 180.0f, 2) - 1.0f);
        const float dx = std::cos(angle) * length / 2.0f, dy = std::sin(angle) * length / 2.0f;
        const float reach = length / 2.0f + halfWidth + soft + 1.0f;
        canvas.ForEachPixel(cx - reach, cy - reach, cx + reach, cy + reach, [&](int x, int y, float px, float py) {
            // Distance to the segment from (cx - dx, cy - dy) to (cx + dx, cy + dy), tapered at its ends.
            const float wx = px - (cx - dx), wy = py - (cy - dy);
            // The segment is (2 dx, 2 dy), hence the factors of 2 and 4. The small constant keeps
            // a stroke of length 0 from dividing zero by zero.
            const float t = std::clamp((wx * 2 * dx + wy * 2 * dy) / (4 * (dx * dx + dy * dy) + 1e-6f), 0.0f, 1.0f);
            // Full half width in the middle and 0.55 of it at the ends: a width of 4 gives a
            // radius of 2 falling to 1.1.
            const float radius = halfWidth * (0.55f + 0.45f * std::sin(std::numbers::pi_v<float> * t));
            const float distance = Length(wx - 2 * dx * t, wy - 2 * dy * t) - radius;
            const float coverage = Canvas::Coverage(distance, soft);
            if (coverage > 0.0f) canvas.Atop(x, y, colour, coverage);
        });
    }
}

// Darkens towards the corners.
void Vignette(Canvas& canvas, const Element& e) {
    const float amount = e.Number("amount", 0.3f);
    const float inner = e.Number("inner", 0.6f);
    const float outer = e.Number("outer", 1.1f);
    const float cx = canvas.Width() / 2.0f, cy = canvas.Height() / 2.0f;
    canvas.ForEachPixel(0, 0, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height()),
                        [&](int x, int y, float px, float py) {
                            // Scaled so that the corners lie at 1 and the middles of the sides at
                            // about 0.71, whatever the picture's proportions. With the defaults a
                            // corner gets a step of 0.896 and is darkened by about 0.27.
                            const float r = Length((px - cx) / cx, (py - cy) / cy) / std::numbers::sqrt2_v<float>;
                            const float dark = amount * SmoothStep(inner, outer, r);
                            if (dark > 0.0f) canvas.Atop(x, y, Scaled(canvas.Get(x, y), 1.0f - dark), 1.0f);
                        });
}

// Fine per-pixel grain, like the texture of paper or canvas.
void Grain(Canvas& canvas, const Element& e) {
    const ValueNoise noise(e.Seed());
    const float amount = e.Number("amount", 0.03f);
    canvas.ForEachPixel(0, 0, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height()),
                        [&](int x, int y, float, float) {
                            // Takes one value for each pixel position, so the grain does not grow
                            // with a scale. The default amount changes a colour by at most 3
                            // percent for values from 0 to 1.
                            const float n = 2.0f * noise.Hash(x, y) - 1.0f;
                            canvas.Atop(x, y, Scaled(canvas.Get(x, y), 1.0f + amount * n), 1.0f);
                        });
}

using Painter = void (*)(Canvas&, const Element&);

// Returns null for an unknown name, which Paint turns into an error. A new kind of shape needs its
// entry in this table to be reachable from a description.
Painter FindPainter(const std::string& name) {
    static const std::pair<const char*, Painter> kPainters[] = {
        {"gradient", Gradient}, {"clouds", Clouds},   {"noise", Noise},       {"ellipse", Ellipse},
        {"rect", Rect},         {"polygon", Polygon}, {"ridge", Ridge},       {"blobs", Blobs},
        {"glow", Glow},         {"strokes", Strokes}, {"vignette", Vignette}, {"grain", Grain}};
    for (const auto& [painterName, painter] : kPainters) {
        if (name == painterName) return painter;
    }
    return nullptr;
}

}  // namespace

namespace {

struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The painted part of the picture: "area" (two whole numbers no larger than the picture),
// the whole picture without it.
Size PaintedArea(const pugi::xml_node& picture, Size whole) {
    const pugi::xml_attribute attribute = picture.attribute("area");
    if (attribute.empty()) return whole;
    const std::string text = attribute.value();
    int width = 0, height = 0, used = 0;
    // The scan must use up the whole text, so anything after the second number, even a space, is
    // refused. The numbers are read as signed and checked to be above 0 before they are cast for
    // the comparison.
    const bool read =
        std::sscanf(text.c_str(), "%d %d%n", &width, &height, &used) == 2 && static_cast<size_t>(used) == text.size();
    if (!read || width <= 0 || height <= 0 || static_cast<uint32_t>(width) > whole.width ||
        static_cast<uint32_t>(height) > whole.height) {
        throw std::runtime_error("<picture>: area must be two whole numbers from 1 to the width and the height");
    }
    return {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

// The painted part in the bottom-left corner of the whole picture, the part a layer shows
// through a texture-coordinate scale below 1; the rest repeats the part's right column and
// top row, so a filtered edge shows no seam.
std::unique_ptr<Canvas> PlacedInCorner(const Canvas& part, Size whole) {
    auto canvas = std::make_unique<Canvas>(whole.width, whole.height);
    // Rows of the whole picture above the part. With heights of 128 and 96 this is 32: row 40
    // shows row 8 of the part, while rows 0 to 31 ask Get for negative rows. The repeated edges
    // depend on Get answering such positions with the nearest edge pixel.
    const int above = static_cast<int>(whole.height - part.Height());
    for (int y = 0; y < static_cast<int>(whole.height); ++y) {
        for (int x = 0; x < static_cast<int>(whole.width); ++x) canvas->Over(x, y, part.Get(x, y - above), 1.0f);
    }
    return canvas;
}

}  // namespace

std::unique_ptr<Canvas> PicturePainter::Paint(const pugi::xml_node& picture, bool& withAlpha) {
    if (std::string(picture.name()) != "picture") throw std::runtime_error("the description's root is not <picture>");
    // A missing or unreadable number comes back as 0 from as_int and is caught by the range check.
    const int width = picture.attribute("width").as_int();
    const int height = picture.attribute("height").as_int();
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        throw std::runtime_error("<picture>: width and height must be 1 to 8192");
    }
    withAlpha = picture.attribute("alpha").as_int() != 0;
    const Size whole{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    const Size area = PaintedArea(picture, whole);
    // The canvas has the size of the area, so coordinates, default bands and the vignette's centre
    // refer to the painted part.
    auto canvas = std::make_unique<Canvas>(area.width, area.height);
    for (const pugi::xml_node& child : picture.children()) {
        if (child.type() != pugi::node_element) continue;
        const Painter painter = FindPainter(child.name());
        // Built before the painter is checked because Fail needs it to name the unknown element.
        const Element element(child, *canvas);
        if (painter == nullptr) element.Fail("unknown element");
        painter(*canvas, element);
    }
    if (area.width == whole.width && area.height == whole.height) return canvas;
    return PlacedInCorner(*canvas, whole);
}

std::unique_ptr<Canvas> PicturePainter::PaintFile(const std::filesystem::path& description, bool& withAlpha) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(description.c_str());
    if (!parsed) throw std::runtime_error(description.string() + ": " + parsed.description());
    // Errors from painting know the element but not the file, so the path is put in front and the
    // error thrown again.
    try {
        return Paint(document.document_element(), withAlpha);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(description.string() + ": " + error.what());
    }
}

void PicturePainter::WritePng(const std::filesystem::path& description, const std::filesystem::path& png) {
    bool withAlpha = false;
    const std::unique_ptr<Canvas> canvas = PaintFile(description, withAlpha);
    CorvaneEngine::Image image;
    canvas->ToImage(withAlpha, image);
    std::vector<uint8_t> bytes;
    const std::string extension = png.extension().string();
    // The extension picks the format and is compared exactly, in lower case; one that matches none
    // of these names gets PNG data.
    if (extension == ".jpg" || extension == ".jpeg") {
        if (withAlpha) throw std::runtime_error(png.string() + ": a JPEG picture cannot keep alpha");
        if (!image.EncodeJPEG(bytes)) throw std::runtime_error(png.string() + ": the JPEG encoder failed");
    } else if (extension == ".bmp") {
        image.EncodeBMP(bytes);
    } else if (!image.EncodePNG(bytes)) {
        throw std::runtime_error(png.string() + ": the PNG encoder failed");
    }
    // Reached only after encoding has succeeded, so a failed encoder does not touch the output
    // file. The view refers to the bytes without copying them.
    WriteFile(png, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace Authoring
