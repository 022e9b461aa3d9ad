/*
 * Works out how many particles one emission yields and the starting position, direction and angle
 * of each. A caller takes the count from CountPoints and passes Point an index below it; Point
 * places the particle on the shape, then builds its heading from the emission angle, the shape's
 * normal and the direction mode. Both functions must agree on how an index maps to a point and to
 * one of two opposite directions. Random draws come from one shared generator, so adding, dropping
 * or reordering a draw changes the results that follow.
 */
#include "particles/CEmberEmissionShape.h"

#include <cmath>

#include "particles/CEmberParticleEmitterPrototype.h"
#include "particles/CEmberRandom.h"

namespace EmberParticles {

namespace {

constexpr int kEmissionAngle = 12;
constexpr int kAngleSpread = 13;
constexpr int kShapeAngle = 14;
constexpr float kQuarterTurn = 1.57075f;
constexpr float kFullTurn = 6.283f;
constexpr float kRadiansPerDegree = 0.0174533f;
constexpr float kHalfTurn = 3.1415f;

bool EmitsBothWays(int32_t shapeType) {
    return shapeType == CEmberEmissionShape::kLine || shapeType == CEmberEmissionShape::kCircle ||
           shapeType == CEmberEmissionShape::kDisc;
}

// (x, y) turned by the angle whose cosine and sine are given.
void AddTurned(float* position, float x, float y, float cosine, float sine) {
    position[0] += x * cosine - y * sine;
    position[1] += x * sine + y * cosine;
}

}  // namespace

// A disc with counts 4 and 2 has 8 points, or 16 when it emits both ways. bothDirections has no
// effect unless reverseDirection is set too.
int64_t CEmberEmissionShape::CountPoints(const CEmberParticleEmitterPrototype& record) {
    if (record.shapeType == kPoint || !record.uniformEmission) return 1;
    const int64_t first = record.pointCount1 > 0 ? record.pointCount1 : 0;
    const int64_t second = record.pointCount2 > 0 ? record.pointCount2 : 0;
    const bool grid = record.shapeType == kDisc || record.shapeType == kRectangle;
    int64_t points = grid ? first * second : first;
    if (EmitsBothWays(record.shapeType) && record.reverseDirection && record.bothDirections) points *= 2;
    return points;
}

// For uniform circles and discs the code divides by pointCount1, and for discs by pointCount2 as
// well. CountPoints returns 0 when such a count is not positive, so a loop over its result never
// gets here with a zero divisor.
CEmberBirthRecord CEmberEmissionShape::Point(const CContext& context, int64_t k) {
    CEmberRandom& random = CEmberRandom::Instance();
    const CEmberParticleEmitterPrototype& record = *context.record;
    const float* curves = context.curveValues;
    const bool uniform = record.uniformEmission;
    const auto n = static_cast<int64_t>(record.pointCount1);
    const auto m = static_cast<int64_t>(record.pointCount2);
    float s = random.NextSignedFloat() * curves[kAngleSpread] * 0.5f + curves[kEmissionAngle];

    bool flip = false;
    if (EmitsBothWays(record.shapeType)) {
        flip = record.reverseDirection;
        if (flip && record.bothDirections) {
            if (uniform) {
                // Neighbouring indices share one place and leave it in opposite directions: k = 4
                // and k = 5 both become point 2, and only k = 5 is flipped.
                flip = (k & 1) != 0;
                k /= 2;
            } else {
                flip = (random.NextInt() & 1) != 0;
            }
        }
    }

    CEmberBirthRecord birth;
    float* position = birth.values + CEmberBirthRecord::kPosition;
    for (int axis = 0; axis < 3; ++axis) {
        position[axis] = context.emitterPosition[axis];
        birth.values[CEmberBirthRecord::kEmitterPosition + axis] = context.emitterPosition[axis];
    }
    const float shapeAngle = curves[kShapeAngle];
    const float width = curves[CEmberParticleEmitterPrototype::kShapeWidthCurve];
    const float height = curves[CEmberParticleEmitterPrototype::kShapeHeightCurve];
    const float cosine = std::cos(shapeAngle);
    const float sine = std::sin(shapeAngle);
    float normal = 0.0f;
    switch (record.shapeType) {
        case kLine: {
            float u = 0.0f;
            if (!uniform) {
                u = random.NextFloat();
            } else if (n > 1) {
                // Dividing by n - 1 puts points on both ends of the line: n = 5 gives u = 0, 0.25,
                // 0.5, 0.75 and 1. A single point keeps u = 0, which avoids dividing by zero.
                u = static_cast<float>(k) / static_cast<float>(n - 1);
            }
            AddTurned(position, (u - 0.5f) * width, 0.0f, cosine, sine);
            normal = shapeAngle + kQuarterTurn;
            break;
        }
        case kCircle:
        case kDisc: {
            // A closed ring divides by n, not n - 1, because u = 1 would land on the first point
            // again. On a disc k runs on through further rings, and the extra whole turns make
            // practically no difference to the sine and cosine.
            const float u = uniform ? static_cast<float>(k) / static_cast<float>(n) : random.NextFloat();
            const float theta = u * kFullTurn;
            float rx = width * 0.5f;
            float ry = height * 0.5f;
            if (record.shapeType == kDisc) {
                // Uniform points fill rings from the inside out: with n = 4 and m = 2, k = 5 lies
                // on ring 5 / 4 + 1 = 2, so rho is 1. For random points the square root spreads
                // them evenly over the area instead of crowding the centre.
                const float rho =
                    uniform ? static_cast<float>(k / n + 1) / static_cast<float>(m) : std::sqrt(random.NextFloat());
                rx *= rho;
                ry *= rho;
            }
            AddTurned(position, rx * std::cos(theta), ry * std::sin(theta), cosine, sine);
            normal = theta + shapeAngle;
            break;
        }
        case kRectangle: {
            float a = 0.0f;
            float b = 0.0f;
            if (uniform) {
                // Rows of n points: with n = 3 and m = 2, k = 4 gives a = 0.5 and b = 1, the
                // middle of the last row. A count of 1 leaves its coordinate at 0 and avoids a
                // zero divisor.
                if (n >= 2) a = static_cast<float>(k % n) / static_cast<float>(n - 1);
                if (m >= 2) b = static_cast<float>(k / n) / static_cast<float>(m - 1);
            } else {
                a = random.NextFloat();
                b = random.NextFloat();
            }
            AddTurned(position, (a - 0.5f) * width, (b - 0.5f) * height, cosine, sine);
            normal = shapeAngle + kQuarterTurn;
            break;
        }
        default:
            break;
    }
    if (record.shapeType != kPoint) s += normal;

    // Mode 0 adds the layer's angle to the heading found so far, while modes 1 and 2 replace that
    // heading altogether. Other values leave it as it is.
    if (context.directionMode == 0) {
        s += static_cast<float>(context.directionAngle) * kRadiansPerDegree;
    } else if (context.directionMode == 1) {
        s = random.NextAngle();
    } else if (context.directionMode == 2) {
        s = static_cast<float>(context.directionAngle) * kRadiansPerDegree;
    }

    float* direction = birth.values + CEmberBirthRecord::kDirection;
    if (context.is3D) {
        const float e = random.NextFloat();
        const float low = std::fmin(context.elevationFrom, context.elevationTo);
        const float high = std::fmax(context.elevationFrom, context.elevationTo);
        // The elevation is measured from the positive z axis: 0 gives a direction close to (0, 0,
        // 1), and a quarter turn puts it in the x-y plane. Sorting the two limits first lets them
        // come in either order.
        const float phi = kHalfTurn - (low + e * (high - low));
        direction[0] = std::cos(s) * std::sin(phi);
        direction[1] = std::sin(s) * std::sin(phi);
        direction[2] = -std::cos(phi);
    } else {
        direction[0] = std::cos(s);
        direction[1] = std::sin(s);
        direction[2] = 0.0f;
    }
    if (flip) {
        for (int axis = 0; axis < 3; ++axis) direction[axis] = -direction[axis];
    }
    // The stored angle is the heading before any flip; only the direction vector is reversed.
    birth.values[CEmberBirthRecord::kAngle] = s;
    return birth;
}

}  // namespace EmberParticles
