// The span loops, written once over a small set of vector operations (`Ops`) that each
// instruction-set file defines before including this file inside an anonymous namespace.
// Nothing here may call an inline function shared with other files (std::min and the like):
// it would be compiled with this file's instruction set and could be picked by the linker for
// code that runs on machines without it.
//
// Every formula matches PixelMath.h, channel for channel:
//   Mul8(a, b)      = ((a b + 128) x 257) >> 16
//   lerp(a, b, w)   = (a (256 - w) + b w + 128) >> 8, rows first, then columns
//   colour          = clamp((plane + 32768) >> 16, 0, 255)
//   depth           = clamp((plane + 2048) >> 12, 0, 65535)
//   point texel     = (u + 128) >> 16;  bilinear steps = (u - 32768 + 128) >> 8

template <class S>
struct Vectors {
    using V = typename S::V;

    static V Mul8(V a, V b) {
        V t = S::Add16(S::MulLo16(a, b), S::Set16(128));
        return S::MulHiU16(t, S::Set16(257));
    }

    // Per-pixel weights (0..255 in 32-bit lanes) spread over the four 16-bit channels of each
    // pixel, in the order Unpack8Lo and Unpack8Hi give the pixels.
    static void SpreadWeights(V weights, V& low, V& high) {
        if constexpr (S::kHasByteShuffle) {
            S::SpreadWords(weights, low, high);
            return;
        }
        V pair = S::Or(weights, S::template Sll32<16>(weights));
        low = S::Unpack32Lo(pair, pair);
        high = S::Unpack32Hi(pair, pair);
    }

    static V Lerp(V a, V b, V weight) {
        V inverse = S::Sub16(S::Set16(256), weight);
        V sum = S::Add16(S::Add16(S::MulLo16(a, inverse), S::MulLo16(b, weight)), S::Set16(128));
        return S::template Srl16<8>(sum);
    }

    static V Clamp(V value, int32_t low, int32_t high) {
        return S::Min32(S::Max32(value, S::Set1(low)), S::Set1(high));
    }

    static V Address(V index, int32_t size, bool wrap) {
        return wrap ? S::And(index, S::Set1(size - 1)) : Clamp(index, 0, size - 1);
    }

    // The first of two neighbouring texels in a copy with a one-texel border (SpanJob::borderedPitch):
    // clamped to -1 .. size - 1, where both read the side's texel past the ends.
    static V AddressBordered(V index, int32_t size, bool wrap) {
        return wrap ? S::And(index, S::Set1(size - 1)) : Clamp(index, -1, size - 1);
    }

    // The texel rows' first texels of a bilinear block: `upper` is row y0's offset in the level,
    // `lower` row y0 + 1's.
    static void TexelRows(V y0, const SpanJob& job, V& upper, V& lower) {
        if (job.borderedPitch) {
            upper = S::MulLo32(AddressBordered(y0, job.textureHeight, job.wrapV), S::Set1(job.borderedPitch));
            lower = S::Add32(upper, S::Set1(job.borderedPitch));
        } else {
            upper = S::MulLo32(Address(y0, job.textureHeight, job.wrapV), S::Set1(job.textureWidth));
            lower =
                S::MulLo32(Address(S::Add32(y0, S::Set1(1)), job.textureHeight, job.wrapV), S::Set1(job.textureWidth));
        }
    }

    // Bilinear with one pair of weights for the whole span, both in 1..255 (instruction sets
    // with kHasWeightPairs): each blend is one multiply-add a channel, the bytes biased to
    // signed and paired with the weights (256 - w, w):
    // (256 - w)(a - 128) + w (b - 128) + 32768 + 128 = a (256 - w) + b w + 128, as Lerp computes.
    static V WeightPairs(int32_t weight) { return S::Set16(static_cast<int16_t>((weight << 8) | (256 - weight))); }

    static V LerpPaired(V pairs, V biasedPairs) {
        return S::template Srl16<8>(
            S::Add16(S::MulAddBytes(pairs, biasedPairs), S::Set16(static_cast<int16_t>(0x8080))));
    }

    // One texel row filtered across with the span's fixed weight (`pairsU` where the instruction
    // set has weight pairs, else `fu`): each texel blended with its right neighbour, as 16-bit
    // channels in Unpack8Lo and Unpack8Hi order.
    static void Across(V left, V right, V pairsU, V fu, V& low, V& high) {
        if constexpr (S::kHasWeightPairs) {
            const V bias = S::Set8(static_cast<char>(0x80));
            left = S::Xor(left, bias), right = S::Xor(right, bias);
            low = LerpPaired(pairsU, S::Interleave8Lo(left, right));
            high = LerpPaired(pairsU, S::Interleave8Hi(left, right));
        } else {
            low = Lerp(S::Unpack8Lo(left), S::Unpack8Lo(right), fu);
            high = Lerp(S::Unpack8Hi(left), S::Unpack8Hi(right), fu);
        }
    }

    // Two rows filtered across (Across), blended down with the span's fixed weight.
    static V Down(V top, V bottom, V pairsV, V fv) {
        if constexpr (S::kHasWeightPairs) {
            // Each channel's (top, bottom) as a byte pair: top | bottom << 8.
            const V bias = S::Set8(static_cast<char>(0x80));
            return LerpPaired(pairsV, S::Xor(S::Or(top, S::template Sll16<8>(bottom)), bias));
        } else {
            return Lerp(top, bottom, fv);
        }
    }

    // Lerp with a rounding multiply (kHasRoundingMultiply), `weight128` being w << 7:
    // a (256 - w) + b w + 128 = 256 a + (b - a) w + 128, so Lerp = a + (((b - a) w + 128) >> 8),
    // and ((b - a) w + 128) >> 8 = ((b - a)(w << 7) + 2^14) >> 15, what the multiply gives for
    // b - a in -255..255 and w << 7 in 0..32640. One multiply in place of two.
    static V LerpRounding(V a, V b, V weight128) { return S::Add16(a, S::MulHiRound16(S::Sub16(b, a), weight128)); }

    // Per-pixel bilinear weights (0..255 in 32-bit lanes) as Bilinear takes them: spread over the
    // channels (SpreadWeights), and as w << 7 with the rounding multiply.
    static void BilinearWeights(V weights, V& low, V& high) {
        if constexpr (S::kHasRoundingMultiply) weights = S::template Sll32<7>(weights);
        SpreadWeights(weights, low, high);
    }

    // Bilinear with weights per pixel (BilinearWeights), texels unpacked: the two rows across
    // first, then down, as the reference does.
    static void Bilinear(V t00, V t10, V t01, V t11, V fuLow, V fuHigh, V fvLow, V fvHigh, V& low, V& high) {
        const auto lerp = [](V a, V b, V weight) {
            if constexpr (S::kHasRoundingMultiply) {
                return LerpRounding(a, b, weight);
            } else {
                return Lerp(a, b, weight);
            }
        };
        const V topLow = lerp(S::Unpack8Lo(t00), S::Unpack8Lo(t10), fuLow);
        const V topHigh = lerp(S::Unpack8Hi(t00), S::Unpack8Hi(t10), fuHigh);
        const V bottomLow = lerp(S::Unpack8Lo(t01), S::Unpack8Lo(t11), fuLow);
        const V bottomHigh = lerp(S::Unpack8Hi(t01), S::Unpack8Hi(t11), fuHigh);
        low = lerp(topLow, bottomLow, fvLow);
        high = lerp(topHigh, bottomHigh, fvHigh);
    }

    // A constant colour's channels as MulConstant takes them: with the rounding multiply each
    // channel's RoundingMultiplier, else the channel itself. Pairs: the channels at two shifts in
    // the low and high halves of every 32-bit lane; ConstantFactors: all four in Unpack8Lo order.
    static V ConstantFactorPairs(uint32_t color, int lowShift, int highShift) {
        const auto factor = [color](int shift) -> uint32_t {
            const uint32_t channel = (color >> shift) & 255;
            if constexpr (S::kHasRoundingMultiply) {
                return static_cast<uint16_t>(RoundingMultiplier(channel));
            } else {
                return channel;
            }
        };
        return S::Set1(static_cast<int32_t>(factor(lowShift) | factor(highShift) << 16));
    }
    static V ConstantFactors(uint32_t color) {
        return S::Unpack32Lo(ConstantFactorPairs(color, 0, 8), ConstantFactorPairs(color, 16, 24));
    }

    // Mul8 of channels 0..255 by a factor fixed for the draw (ConstantFactors, or a half of its
    // channels): one rounding multiply where there is one, exactly Mul8 (RoundingMultiplier).
    static V MulConstant(V channels, V factors) {
        if constexpr (S::kHasRoundingMultiply) {
            return S::MulHiRound16(channels, factors);
        } else {
            return Mul8(channels, factors);
        }
    }

    // start + step x lane, wrapping as unsigned arithmetic does. Built in registers: lanes
    // stored one by one and loaded back whole would stall on every span.
    static V Ramp(int32_t start, int32_t step) {
        return S::Add32(S::Set1(start), S::MulLo32(S::Iota(), S::Set1(step)));
    }
};

// The blends that work on 16-bit lanes: the source and destination unpacked to words, the
// result packed back to bytes (alpha not yet forced opaque).
template <class S, SpanBlend kBlend>
inline __attribute__((always_inline)) typename S::V BlendWords(typename S::V sLow, typename S::V sHigh,
                                                               typename S::V destination) {
    using W = Vectors<S>;
    const typename S::V dLow = S::Unpack8Lo(destination), dHigh = S::Unpack8Hi(destination);
    const typename S::V aLow = S::AlphaBroadcast16(sLow), aHigh = S::AlphaBroadcast16(sHigh);
    const typename S::V ff = S::Set16(255);
    typename S::V low, high;
    if constexpr (kBlend == SpanBlend::Alpha) {
        low = S::Add16(W::Mul8(sLow, aLow), W::Mul8(dLow, S::Xor(aLow, ff)));
        high = S::Add16(W::Mul8(sHigh, aHigh), W::Mul8(dHigh, S::Xor(aHigh, ff)));
    } else if constexpr (kBlend == SpanBlend::AlphaAdd) {
        low = S::Add16(W::Mul8(sLow, aLow), dLow);
        high = S::Add16(W::Mul8(sHigh, aHigh), dHigh);
    } else if constexpr (kBlend == SpanBlend::Premultiplied) {
        low = S::Add16(sLow, W::Mul8(dLow, S::Xor(aLow, ff)));
        high = S::Add16(sHigh, W::Mul8(dHigh, S::Xor(aHigh, ff)));
    } else {
        low = W::Mul8(sLow, dLow);
        high = W::Mul8(sHigh, dHigh);
    }
    return S::Pack16(low, high);
}

// `ahead`: when not 0, the target and texel rows that many rows below are asked for as the
// loop goes, a cache line a block.
// `carry`: for the Shifted sampler, room for the lower texel row of each block filtered across,
// which the next pixel row reads back as its upper row when `carried`.
// `kTwoPlanes`: the run's first `split` pixels take the job's texture planes, the rest
// `job.right` (SpanJob::splits).
template <class S, SpanSampler kSampler, SpanColor kColor, SpanBlend kBlend, bool kTwoPlanes = false>
inline __attribute__((always_inline)) void KernelRow(const SpanJob& job, int ahead, typename S::V* carry, bool carried,
                                                     int split = 0, const typename S::V* constantFactors = nullptr) {
    constexpr bool kTexelRows =
        kSampler == SpanSampler::Copy || kSampler == SpanSampler::Shifted || kSampler == SpanSampler::Rows;
    const ptrdiff_t targetAhead = ahead * job.targetPitch, texelsAhead = ahead * job.texelPitch;
    using V = typename S::V;
    using W = Vectors<S>;
    constexpr int N = S::kLanes;

    V u{}, v{}, uAdvance{}, vAdvance{};
    if constexpr (kSampler == SpanSampler::Point || kSampler == SpanSampler::Bilinear) {
        u = W::Ramp(job.u, job.uStep);
        v = W::Ramp(job.v, job.vStep);
        uAdvance = S::Set1(static_cast<int32_t>(static_cast<uint32_t>(job.uStep) * N));
        vAdvance = S::Set1(static_cast<int32_t>(static_cast<uint32_t>(job.vStep) * N));
    }
    V rightU{}, rightV{}, rightUAdvance{}, rightVAdvance{};
    if constexpr (kTwoPlanes) {
        rightU = W::Ramp(job.right.u, job.right.uStep);
        rightV = W::Ramp(job.right.v, job.right.vStep);
        rightUAdvance = S::Set1(static_cast<int32_t>(static_cast<uint32_t>(job.right.uStep) * N));
        rightVAdvance = S::Set1(static_cast<int32_t>(static_cast<uint32_t>(job.right.vStep) * N));
    }
    V channels[4] = {}, channelAdvance[4] = {};
    if constexpr (kColor == SpanColor::Gouraud) {
        for (int k = 0; k < 4; ++k) {
            channels[k] = W::Ramp(job.channels[k], job.channelSteps[k]);
            channelAdvance[k] = S::Set1(static_cast<int32_t>(static_cast<uint32_t>(job.channelSteps[k]) * N));
        }
    }
    // SpanColor::Constant: the colour as MulConstant takes it, worked out once per job where given.
    V colorFactors{};
    if constexpr (kColor == SpanColor::Constant) {
        colorFactors = constantFactors ? *constantFactors : W::ConstantFactors(job.color);
    }
    V z{}, zAdvance{};
    if (job.depth) {
        z = W::Ramp(job.z, job.zStep);
        zAdvance = S::Set1(static_cast<int32_t>(static_cast<uint32_t>(job.zStep) * N));
    }
    const V opaque = S::Set1(static_cast<int32_t>(0xFF000000u));
    V pairsU{}, pairsV{};
    if constexpr (S::kHasWeightPairs && kSampler == SpanSampler::Shifted) {
        pairsU = W::WeightPairs(job.fu);
        pairsV = W::WeightPairs(job.fv);
    }
    const V fu = S::Set16(static_cast<int16_t>(job.fu)), fv = S::Set16(static_cast<int16_t>(job.fv));
    const V alphaWords = S::Unpack8Lo(opaque);  // each pixel's alpha among its 16-bit channels
    // Texel rows that stay the same along the span (v does not change with x): worked out once.
    const bool fixedRows = !kTwoPlanes && kSampler == SpanSampler::Bilinear && job.vStep == 0;
    V fixedRow0{}, fixedRow1{}, fixedFvLow{}, fixedFvHigh{};
    if (fixedRows) {
        V sv = S::template Sra32<8>(S::Sub32(v, S::Set1(32768 - 128)));
        W::TexelRows(S::template Sra32<8>(sv), job, fixedRow0, fixedRow1);
        W::BilinearWeights(S::And(sv, S::Set1(255)), fixedFvLow, fixedFvHigh);
    }

    for (int i = 0; i < job.count; i += N) {
        // Loads may run past the span: the device pads its buffers and texture levels so that
        // they stay inside the allocation; stores of a partial block write only its pixels.
        const int length = job.count - i;
        uint32_t* target = job.target + i;
        uint16_t* depth = job.depth ? job.depth + i : nullptr;
        if (ahead) {
            __builtin_prefetch(target + targetAhead, 1);
            if constexpr (kTexelRows) __builtin_prefetch(job.texels + i + texelsAhead);
        }

        // Diffuse colour of each pixel, when it varies.
        V diffuse{};
        if constexpr (kColor == SpanColor::Gouraud) {
            V c[4];
            for (int k = 0; k < 4; ++k) {
                c[k] = W::Clamp(S::template Sra32<16>(S::Add32(channels[k], S::Set1(32768))), 0, 255);
                channels[k] = S::Add32(channels[k], channelAdvance[k]);
            }
            diffuse = S::Or(S::Or(S::template Sll32<24>(c[3]), S::template Sll32<16>(c[0])),
                            S::Or(S::template Sll32<8>(c[1]), c[2]));
        }

        // Texel of each pixel, times the diffuse colour: packed (`source`), or as 16-bit channels
        // (`low`, `high`, in Unpack8Lo and Unpack8Hi order) where filtering or the modulation
        // leaves it so. Every channel is 0..255 there, so packing and unpacking lose nothing.
        constexpr bool kFiltered =
            kSampler == SpanSampler::Shifted || kSampler == SpanSampler::Rows || kSampler == SpanSampler::Bilinear;
        constexpr bool kModulated = kSampler != SpanSampler::None && kColor != SpanColor::White;
        constexpr bool kHalves = kFiltered || kModulated;
        V source{}, low{}, high{};
        if constexpr (kSampler == SpanSampler::None) {
            if constexpr (kColor == SpanColor::White) {
                source = S::Set1(-1);
            } else if constexpr (kColor == SpanColor::Constant) {
                source = S::Set1(static_cast<int32_t>(job.color));
            } else {
                source = diffuse;
            }
        } else {
            // Each pixel's texture coordinates: from its own shape's planes.
            V pixelU = u, pixelV = v;
            if constexpr (kTwoPlanes) {
                const V left = S::CmpGt32(S::Set1(split - i), S::Iota());
                pixelU = S::Or(S::And(left, u), S::AndNot(left, rightU));
                pixelV = S::Or(S::And(left, v), S::AndNot(left, rightV));
                rightU = S::Add32(rightU, rightUAdvance);
                rightV = S::Add32(rightV, rightVAdvance);
            }
            if constexpr (kSampler == SpanSampler::Copy) {
                source = S::Load(job.texels + i);
            } else if constexpr (kSampler == SpanSampler::Shifted) {
                // Rows of a rectangle share texel rows: the lower row filtered across here is the
                // upper one of the next pixel row, kept in `carry` (block by block) when given.
                const int block = i / N;
                V topLow, topHigh, bottomLow, bottomHigh;
                if (carry && carried) {
                    topLow = carry[2 * block], topHigh = carry[2 * block + 1];
                } else {
                    const uint32_t* above = job.texels + i;
                    W::Across(S::Load(above), S::Load(above + 1), pairsU, fu, topLow, topHigh);
                }
                const uint32_t* below = job.texelsBelow + i;
                W::Across(S::Load(below), S::Load(below + 1), pairsU, fu, bottomLow, bottomHigh);
                if (carry) carry[2 * block] = bottomLow, carry[2 * block + 1] = bottomHigh;
                // No alpha in any of the four texels: nothing to blend, and no depth to write.
                if constexpr (kBlend == SpanBlend::Alpha || kBlend == SpanBlend::AlphaAdd) {
                    if (!depth && S::NoneSet(S::Or(S::Or(topLow, topHigh), S::Or(bottomLow, bottomHigh)), alphaWords)) {
                        continue;
                    }
                }
                low = W::Down(topLow, bottomLow, pairsV, fv);
                high = W::Down(topHigh, bottomHigh, pairsV, fv);
            } else if constexpr (kSampler == SpanSampler::Rows) {
                const V above = S::Load(job.texels + i), below = S::Load(job.texelsBelow + i);
                low = W::Lerp(S::Unpack8Lo(above), S::Unpack8Lo(below), fv);
                high = W::Lerp(S::Unpack8Hi(above), S::Unpack8Hi(below), fv);
            } else if constexpr (kSampler == SpanSampler::Point) {
                V x = W::Address(S::template Sra32<16>(S::Add32(pixelU, S::Set1(128))), job.textureWidth, job.wrapU);
                V y = W::Address(S::template Sra32<16>(S::Add32(pixelV, S::Set1(128))), job.textureHeight, job.wrapV);
                source = S::Gather(job.texels, S::Add32(S::MulLo32(y, S::Set1(job.textureWidth)), x));
            } else {
                V su = S::template Sra32<8>(S::Sub32(pixelU, S::Set1(32768 - 128)));
                V x0 = S::template Sra32<8>(su);
                V row0, row1, fvLow, fvHigh;
                if (fixedRows) {
                    row0 = fixedRow0, row1 = fixedRow1, fvLow = fixedFvLow, fvHigh = fixedFvHigh;
                } else {
                    V sv = S::template Sra32<8>(S::Sub32(pixelV, S::Set1(32768 - 128)));
                    W::TexelRows(S::template Sra32<8>(sv), job, row0, row1);
                    W::BilinearWeights(S::And(sv, S::Set1(255)), fvLow, fvHigh);
                }
                // Lanes past the run are never stored: they need not be read.
                V t00, t10, t01, t11;
                if (job.borderedPitch) {
                    x0 = W::AddressBordered(x0, job.textureWidth, job.wrapU);
                    if (length <= N / 2) {  // short runs and the ends of longer ones
                        S::GatherPairsLow(job.texels, S::Add32(row0, x0), t00, t10);
                        S::GatherPairsLow(job.texels, S::Add32(row1, x0), t01, t11);
                    } else {
                        S::GatherPairs(job.texels, S::Add32(row0, x0), t00, t10);
                        S::GatherPairs(job.texels, S::Add32(row1, x0), t01, t11);
                    }
                } else {
                    V x1 = W::Address(S::Add32(x0, S::Set1(1)), job.textureWidth, job.wrapU);
                    x0 = W::Address(x0, job.textureWidth, job.wrapU);
                    t00 = S::Gather(job.texels, S::Add32(row0, x0));
                    t10 = S::Gather(job.texels, S::Add32(row0, x1));
                    t01 = S::Gather(job.texels, S::Add32(row1, x0));
                    t11 = S::Gather(job.texels, S::Add32(row1, x1));
                }
                V fuLow, fuHigh;
                W::BilinearWeights(S::And(su, S::Set1(255)), fuLow, fuHigh);
                W::Bilinear(t00, t10, t01, t11, fuLow, fuHigh, fvLow, fvHigh, low, high);
            }
            if constexpr (kSampler == SpanSampler::Point || kSampler == SpanSampler::Bilinear) {
                u = S::Add32(u, uAdvance);
                v = S::Add32(v, vAdvance);
            }
            if constexpr (kModulated) {
                if constexpr (!kFiltered) {
                    low = S::Unpack8Lo(source);
                    high = S::Unpack8Hi(source);
                }
                if constexpr (kColor == SpanColor::Constant) {
                    low = W::MulConstant(low, colorFactors);
                    high = W::MulConstant(high, colorFactors);
                } else {
                    low = W::Mul8(low, S::Unpack8Lo(diffuse));
                    high = W::Mul8(high, S::Unpack8Hi(diffuse));
                }
            }
        }
        if constexpr (kHalves) source = S::Pack16(low, high);

        const bool whole = length >= N && !depth;  // every lane of the block is drawn
        if constexpr (kBlend == SpanBlend::Opaque) {
            if (whole) {  // nothing of the destination is kept
                S::Store(target, S::Or(source, opaque));
                continue;
            }
        }
        const V destination = S::Load(target);
        V result;
        bool unchanged = false;
        // NOLINTNEXTLINE(bugprone-branch-clone): opaque quads keep the source, as fully opaque pixels do below.
        if constexpr (kBlend == SpanBlend::Opaque) {
            result = source;
        } else if ((kBlend == SpanBlend::Alpha || kBlend == SpanBlend::AlphaAdd) && !kTwoPlanes &&
                   S::NoneSet(source, opaque)) {
            // Fully transparent: the blend gives the destination exactly. Not asked for turned
            // quads, whose short runs cross a picture's transparent rim where no branch predictor
            // foresees it: blending costs them less than the mispredicted branch.
            result = destination;
            unchanged = true;
        } else if (kBlend == SpanBlend::Alpha && S::AllSet(source, opaque)) {
            result = source;  // fully opaque: the blend gives the source exactly
        } else if constexpr (kBlend == SpanBlend::Add) {
            result = S::AddSatU8(source, destination);
        } else if constexpr (kBlend == SpanBlend::AlphaAdd &&
                             (kSampler == SpanSampler::Point || kSampler == SpanSampler::Bilinear)) {
            // The source times its alpha, added byte by byte: packing 16-bit sums of two bytes
            // saturates the same, and the destination need not be unpacked.
            V sLow = low, sHigh = high;
            if constexpr (!kHalves) sLow = S::Unpack8Lo(source), sHigh = S::Unpack8Hi(source);
            result = S::AddSatU8(
                S::Pack16(W::Mul8(sLow, S::AlphaBroadcast16(sLow)), W::Mul8(sHigh, S::AlphaBroadcast16(sHigh))),
                destination);
        } else {
            V sLow = low, sHigh = high;
            if constexpr (!kHalves) sLow = S::Unpack8Lo(source), sHigh = S::Unpack8Hi(source);
            result = BlendWords<S, kBlend>(sLow, sHigh, destination);
        }
        result = S::Or(result, opaque);
        if (whole) {
            if (!unchanged) S::Store(target, result);
            continue;
        }

        // A partial block keeps the pixels past the run as they were and is then stored whole:
        // cheaper than a masked store, and the buffers are padded for it.
        V keep = S::Set1(-1);
        if (length < N) keep = S::CmpGt32(S::Set1(length), S::Iota());
        if (depth) {
            const V pixelDepth = W::Clamp(S::template Sra32<12>(S::Add32(z, S::Set1(2048))), 0, 65535);
            const V stored = S::LoadDepth(depth);
            keep = S::AndNot(S::CmpGt32(pixelDepth, stored), keep);
            if (job.depthWrite) S::StoreDepth(depth, S::Or(S::And(keep, pixelDepth), S::AndNot(keep, stored)));
            z = S::Add32(z, zAdvance);
        }
        if (!unchanged) S::Store(target, S::Or(S::And(keep, result), S::AndNot(keep, destination)));
    }
}

// Rows of a shape (SpanJob::spans), each run set up from the first row's planes. The planes fit
// in 32 bits over the shape, so wrapping arithmetic gives each run exactly its starting values.
template <class S, SpanSampler kSampler, SpanColor kColor, SpanBlend kBlend>
void KernelSpans(const SpanJob& request) {
    SpanJob job = request;
    typename S::V colorFactors{};
    if constexpr (kColor == SpanColor::Constant) colorFactors = Vectors<S>::ConstantFactors(request.color);
    auto at = [](int32_t base, int32_t rowStep, int32_t step, int32_t row, int32_t first) {
        return static_cast<int32_t>(static_cast<uint32_t>(base) +
                                    static_cast<uint32_t>(rowStep) * static_cast<uint32_t>(row) +
                                    static_cast<uint32_t>(step) * static_cast<uint32_t>(first));
    };
    const int ahead = 8;
    for (int r = 0; r < request.rows; ++r) {
        const int32_t first = request.spans[2 * r], count = request.spans[2 * r + 1];
        if (count <= 0) continue;
        const ptrdiff_t offset = r * request.targetPitch + first;
        job.target = request.target + offset;
        job.depth = request.depth ? request.depth + offset : nullptr;
        job.count = count;
        job.z = at(request.z, request.zRowStep, request.zStep, r, first);
        job.u = at(request.u, request.uRowStep, request.uStep, r, first);
        job.v = at(request.v, request.vRowStep, request.vStep, r, first);
        for (int k = 0; k < 4; ++k) {
            job.channels[k] = at(request.channels[k], request.channelRowSteps[k], request.channelSteps[k], r, first);
        }
        const int rowsAhead = r + ahead < request.rows ? ahead : 0;
        if constexpr ((kSampler == SpanSampler::Point || kSampler == SpanSampler::Bilinear) &&
                      kColor != SpanColor::Gouraud) {
            if (request.splits) {
                const SpanJob::TexturePlanes& right = request.right;
                job.right.u = at(right.u, right.uRowStep, right.uStep, r, first);
                job.right.v = at(right.v, right.vRowStep, right.vStep, r, first);
                KernelRow<S, kSampler, kColor, kBlend, true>(job, rowsAhead, nullptr, false, request.splits[r],
                                                             &colorFactors);
                continue;
            }
        }
        KernelRow<S, kSampler, kColor, kBlend>(job, rowsAhead, nullptr, false, 0, &colorFactors);
    }
}

// A narrow rectangle between texel centres without a depth test (soft particles): drawn a
// column of blocks at a time, top to bottom, so that each texel row is filtered across once and
// handed to the pixel row below in registers, with no per-row start-up. The same formulas as
// KernelRow's Shifted sampler and blends, with fewer steps where exactness allows:
//  - with weight pairs, each row is filtered across straight into the biased bytes the blend
//    down takes: adding 0x0080 in place of 0x8080 flips the result's top bit (x ^ 0x80);
//    and the rows go alternately to the low and the high byte of each 16-bit lane, so that two
//    neighbouring rows pair up for the blend down with one OR (weights in the bytes' order);
//  - blocks are skipped where all four texels of every pixel have no alpha (raw texels: a
//    subset of the blocks whose filtered alpha is 0, so the skip changes no pixel);
//  - the alpha-add blend saturates bytes: packing 16-bit sums of two bytes saturates the same.
template <class S>
struct ShiftedColumns {
    using V = typename S::V;
    using W = Vectors<S>;

    // pairsVUpward: pairsV with its bytes swapped, for the upper row in the high byte.
    V pairsU{}, pairsV{}, pairsVUpward{}, fu{}, fv{};

    explicit ShiftedColumns(const SpanJob& job) {
        if constexpr (S::kHasWeightPairs) {
            pairsU = W::WeightPairs(job.fu);
            pairsV = W::WeightPairs(job.fv);
            pairsVUpward = W::WeightPairs(256 - job.fv);
        }
        fu = S::Set16(static_cast<int16_t>(job.fu));
        fv = S::Set16(static_cast<int16_t>(job.fv));
    }

    // One texel row filtered across: biased bytes in 16-bit lanes with weight pairs, else plain.
    void Across(const uint32_t* texels, V& low, V& high) const {
        if constexpr (S::kHasWeightPairs) {
            AcrossInto<false>(texels, low, high);
        } else {
            W::Across(S::Load(texels), S::Load(texels + 1), pairsU, fu, low, high);
        }
    }

    // Without weight pairs: two rows filtered across, blended down.
    V Down(V top, V bottom) const { return W::Lerp(top, bottom, fv); }

    // With weight pairs: one texel row filtered across into the low byte of each 16-bit lane
    // or (kHigh) into the high byte, the other byte 0, so that rows filtered alternately into
    // each pair up for the blend down with one OR.
    template <bool kHigh>
    void AcrossInto(const uint32_t* texels, V& low, V& high) const {
        const V bias = S::Set8(static_cast<char>(0x80)), round = S::Set16(0x0080);
        const V l = S::Xor(S::Load(texels), bias), r = S::Xor(S::Load(texels + 1), bias);
        low = Place<kHigh>(S::Add16(S::MulAddBytes(pairsU, S::Interleave8Lo(l, r)), round));
        high = Place<kHigh>(S::Add16(S::MulAddBytes(pairsU, S::Interleave8Hi(l, r)), round));
    }

    // Two rows from AcrossInto, one in each byte, blended down: the weights in the bytes' order.
    template <bool kUpperInHigh>
    V DownPaired(V rows) const {
        return W::LerpPaired(kUpperInHigh ? pairsVUpward : pairsV, rows);
    }

private:
    template <bool kHigh>
    static V Place(V sum) {
        if constexpr (kHigh) {
            return S::And(sum, S::Set16(static_cast<int16_t>(0xFF00)));
        } else {
            return S::template Srl16<8>(sum);
        }
    }
};

template <bool kValue>
struct ByteSide {
    static constexpr bool kHigh = kValue;
};

template <class S, SpanColor kColor, SpanBlend kBlend>
void KernelShiftedColumns(const SpanJob& job) {
    using V = typename S::V;
    using W = Vectors<S>;
    constexpr int N = S::kLanes;
    constexpr bool kSkipsClear = kBlend == SpanBlend::Alpha || kBlend == SpanBlend::AlphaAdd;
    const ShiftedColumns<S> filter(job);
    const V opaque = S::Set1(static_cast<int32_t>(0xFF000000u));
    const V alphaWords = S::Unpack8Lo(opaque);
    const V constantFactors = W::ConstantFactors(job.color);

    // One block of a pixel row from its filtered texels, as 16-bit channels.
    const auto drawBlock = [&](uint32_t* target, V low, V high, V keep, bool partial) {
        if constexpr (kColor == SpanColor::Constant) {
            low = W::MulConstant(low, constantFactors);
            high = W::MulConstant(high, constantFactors);
        }
        // Fully transparent after the colour: the alpha blend leaves the destination as it is.
        // (Alpha-add would too, but the texel test already finds nearly all such blocks.)
        if constexpr (kBlend == SpanBlend::Alpha) {
            if (S::NoneSet(S::Or(low, high), alphaWords)) return;
        }
        if constexpr (kBlend == SpanBlend::Opaque) {
            const V result = S::Or(S::Pack16(low, high), opaque);
            S::Store(target, partial ? S::Or(S::And(keep, result), S::AndNot(keep, S::Load(target))) : result);
            return;
        }
        const V destination = S::Load(target);
        V result;
        if constexpr (kBlend == SpanBlend::Add) {
            result = S::AddSatU8(S::Pack16(low, high), destination);
        } else if constexpr (kBlend == SpanBlend::AlphaAdd) {
            const V added = S::Pack16(W::Mul8(low, S::AlphaBroadcast16(low)), W::Mul8(high, S::AlphaBroadcast16(high)));
            result = S::AddSatU8(added, destination);
        } else {
            result = BlendWords<S, kBlend>(low, high, destination);
        }
        result = S::Or(result, opaque);
        S::Store(target, partial ? S::Or(S::And(keep, result), S::AndNot(keep, destination)) : result);
    };

    for (int i = 0; i < job.count; i += N) {
        const int length = job.count - i;
        const bool partial = length < N;
        // A partial block keeps the pixels past the run as they were (the buffers are padded).
        const V keep = partial ? S::CmpGt32(S::Set1(length), S::Iota()) : S::Set1(-1);
        const uint32_t* above = job.texels + i;
        V topLow, topHigh;
        filter.Across(above, topLow, topHigh);
        // Whether a texel row has no alpha in any texel the block reads from it.
        const auto noAlpha = [&opaque](const uint32_t* texels) {
            return S::NoneSet(S::Or(S::Load(texels), S::Load(texels + 1)), opaque);
        };
        bool topClear = kSkipsClear && noAlpha(above);
        const uint32_t* below = job.texelsBelow + i;
        uint32_t* target = job.target + i;
        // Whether all four texels of every pixel of the block have no alpha (then it is skipped).
        const auto clearBelow = [&](const uint32_t* texels) {
            if constexpr (!kSkipsClear) return false;
            const bool bottomClear = noAlpha(texels), clear = topClear && bottomClear;
            topClear = bottomClear;
            return clear;
        };
        if constexpr (S::kHasWeightPairs) {
            // The lower texel row of each pixel row goes to the byte its upper one is not in:
            // low, then high, then low again, and each pair is one OR.
            const auto pixelRow = [&](auto side) {
                constexpr bool kLowerInHigh = decltype(side)::kHigh;
                V bottomLow, bottomHigh;
                filter.template AcrossInto<kLowerInHigh>(below, bottomLow, bottomHigh);
                if (!clearBelow(below)) {
                    drawBlock(target, filter.template DownPaired<!kLowerInHigh>(S::Or(topLow, bottomLow)),
                              filter.template DownPaired<!kLowerInHigh>(S::Or(topHigh, bottomHigh)), keep, partial);
                }
                topLow = bottomLow, topHigh = bottomHigh;
                below += job.texelPitch, target += job.targetPitch;
            };
            int r = 0;
            for (; r + 1 < job.rows; r += 2) {
                pixelRow(ByteSide<true>{});
                pixelRow(ByteSide<false>{});
            }
            if (r < job.rows) pixelRow(ByteSide<true>{});
        } else {
            for (int r = 0; r < job.rows; ++r, below += job.texelPitch, target += job.targetPitch) {
                V bottomLow, bottomHigh;
                filter.Across(below, bottomLow, bottomHigh);
                if (!clearBelow(below)) {
                    drawBlock(target, filter.Down(topLow, bottomLow), filter.Down(topHigh, bottomHigh), keep, partial);
                }
                topLow = bottomLow, topHigh = bottomHigh;
            }
        }
    }
}

// Texels copied to packed pixels without unpacking them to words: each pixel's even bytes
// (blue, red) and odd bytes (green, alpha) masked and shifted into 16-bit lanes in place, all
// multiplied by one vector of the pixels' alpha pairs where they blend. The same Mul8 products
// and sums as KernelRow's constant colour and BlendWords, channel for channel; each sum is at
// most 255, so the odd one shifts back without carrying. Alpha comes out opaque.
template <class S, SpanColor kColor, SpanBlend kBlend>
struct PackedCopy {
    static_assert(kColor == SpanColor::White || kColor == SpanColor::Constant);
    static_assert(kBlend == SpanBlend::Opaque || kBlend == SpanBlend::Alpha);
    using V = typename S::V;
    using W = Vectors<S>;

    // colorEven and colorOdd: the colour's even and odd channels as W::MulConstant takes them.
    V lowBytes, opaque, colorEven, colorOdd;

    explicit PackedCopy(uint32_t color)
        : lowBytes(S::Set16(0x00FF)), opaque(S::Set1(static_cast<int32_t>(0xFF000000u))) {
        colorEven = W::ConstantFactorPairs(color, 0, 16);  // blue, red
        colorOdd = W::ConstantFactorPairs(color, 8, 24);   // green, alpha
    }

    V Pixels(V source, V destination) const {
        if constexpr (kColor == SpanColor::White && kBlend == SpanBlend::Opaque) return S::Or(source, opaque);
        V even = S::And(source, lowBytes), odd = S::template Srl16<8>(source);
        if constexpr (kColor == SpanColor::Constant) {
            even = W::MulConstant(even, colorEven);
            odd = W::MulConstant(odd, colorOdd);
        }
        if constexpr (kBlend == SpanBlend::Alpha) {
            const V alpha = S::HighWordPairs(odd), inverse = S::Xor(alpha, lowBytes);
            even = S::Add16(W::Mul8(even, alpha), W::Mul8(S::And(destination, lowBytes), inverse));
            odd = S::Add16(W::Mul8(odd, alpha), W::Mul8(S::template Srl16<8>(destination), inverse));
        }
        return S::Or(S::Or(even, S::template Sll16<8>(odd)), opaque);
    }
};

// Rows copied one texel a pixel, white or in a constant colour, opaque or alpha blended,
// without a depth test (full-screen pictures, layers, sprites): whole blocks with nothing else
// to track, then the row's last partial block. Blocks whose texels have no alpha at all leave
// the target as it is; blended white, blocks of opaque texels are stored as they are.
template <class S, SpanColor kColor, SpanBlend kBlend>
void KernelCopyRows(const SpanJob& job) {
    using V = typename S::V;
    constexpr int N = S::kLanes;
    const PackedCopy<S, kColor, kBlend> copy(job.color);
    const V opaque = S::Set1(static_cast<int32_t>(0xFF000000u));
    // Locals: the vector stores may alias anything, the job's fields included.
    const int rows = job.rows, count = job.count;
    const ptrdiff_t targetPitch = job.targetPitch, texelPitch = job.texelPitch;
    const int whole = count / N * N;
    const V keep = S::CmpGt32(S::Set1(count - whole), S::Iota());  // the last block's pixels
    uint32_t* target = job.target;
    const uint32_t* texels = job.texels;
    for (int r = 0; r < rows; ++r, target += targetPitch, texels += texelPitch) {
        for (int i = 0; i < whole; i += N) {
            // Each texel row is a new stream to the hardware prefetcher: asked for two rows ahead.
            if (r + 2 < rows) __builtin_prefetch(texels + 2 * texelPitch + i);
            const V source = S::Load(texels + i);
            if constexpr (kBlend == SpanBlend::Opaque) {
                S::Store(target + i, copy.Pixels(source, source));
            } else {
                if (S::NoneSet(source, opaque)) continue;
                if (kColor == SpanColor::White && S::AllSet(source, opaque)) {
                    S::Store(target + i, source);  // Mul8(s, 255) + Mul8(d, 0) = s
                    continue;
                }
                S::Store(target + i, copy.Pixels(source, S::Load(target + i)));
            }
        }
        if (whole < count) {
            const V destination = S::Load(target + whole);
            const V result = copy.Pixels(S::Load(texels + whole), destination);
            S::Store(target + whole, S::Or(S::And(keep, result), S::AndNot(keep, destination)));
        }
    }
}

// Rows of a rectangle: the same run on each, the target, depth and texel pointers moved down
// by their pitches and the depth plane by its row step.
template <class S, SpanSampler kSampler, SpanColor kColor, SpanBlend kBlend>
void Kernel(const SpanJob& request) {
    if constexpr (kSampler == SpanSampler::None || kSampler == SpanSampler::Point ||
                  kSampler == SpanSampler::Bilinear) {
        if (request.spans) {
            KernelSpans<S, kSampler, kColor, kBlend>(request);
            return;
        }
    }
    if constexpr (kSampler == SpanSampler::Copy && kColor != SpanColor::Gouraud &&
                  (kBlend == SpanBlend::Opaque || kBlend == SpanBlend::Alpha)) {
        if (!request.depth) {
            KernelCopyRows<S, kColor, kBlend>(request);
            return;
        }
    }
    // A copy the stores to the target cannot alias: its fields stay in registers across the loop.
    SpanJob job = request;
    // Each row starts a new stream the hardware prefetcher takes a while to notice: short rows
    // are asked for well ahead, long ones a little.
    const int ahead = job.count <= 256 ? 8 : 2;
    // Narrow rectangles between texel centres filter each texel row across once (see KernelRow).
    constexpr int kCarryPixels = 64;
    typename S::V carry[2 * kCarryPixels / S::kLanes];
    const bool carrying = kSampler == SpanSampler::Shifted && job.rows > 1 && job.count <= kCarryPixels &&
                          job.texelsBelow == job.texels + job.texelPitch;
    if constexpr (kSampler == SpanSampler::Shifted && kColor != SpanColor::Gouraud) {
        if (carrying && !job.depth) {
            KernelShiftedColumns<S, kColor, kBlend>(job);
            return;
        }
    }
    typename S::V colorFactors{};
    if constexpr (kColor == SpanColor::Constant) colorFactors = Vectors<S>::ConstantFactors(request.color);
    for (int r = 0; r < request.rows; ++r) {
        if constexpr (kSampler == SpanSampler::Rows) {
            if (request.rowTexels) {
                job.texels = request.rowTexels[2 * r];
                job.texelsBelow = request.rowTexels[2 * r + 1];
                job.fv = request.rowWeights[r];
            }
        }
        const bool prefetch = r + ahead < request.rows;
        if (prefetch && job.depth) __builtin_prefetch(job.depth + ahead * job.targetPitch, 1);
        KernelRow<S, kSampler, kColor, kBlend>(job, prefetch ? ahead : 0, carrying ? carry : nullptr, r > 0, 0,
                                               &colorFactors);
        job.target += job.targetPitch;
        if (job.depth) job.depth += job.targetPitch;
        if (job.texels) job.texels += job.texelPitch;
        if (job.texelsBelow) job.texelsBelow += job.texelPitch;
        job.z = static_cast<int32_t>(static_cast<uint32_t>(job.z) + static_cast<uint32_t>(job.zRowStep));
    }
}

template <class S>
void FilterRow(const uint32_t* row, const int32_t* columns0, const int32_t* columns1, const int32_t* weights,
               const int32_t* windows, uint32_t* out, int count) {
    using W = Vectors<S>;
    using V = typename S::V;
    for (int i = 0; i < count; i += S::kLanes) {
        const int32_t window = windows[i / S::kLanes];
        V left, right;
        if (window >= 0) {
            const V origin = S::Set1(window);
            left = S::GatherWindow(row + window, S::Sub32(S::Load(columns0 + i), origin));
            right = S::GatherWindow(row + window, S::Sub32(S::Load(columns1 + i), origin));
        } else {
            left = S::Gather(row, S::Load(columns0 + i));
            right = S::Gather(row, S::Load(columns1 + i));
        }
        V low, high;
        W::SpreadWeights(S::Load(weights + i), low, high);
        S::Store(out + i, S::Pack16(W::Lerp(S::Unpack8Lo(left), S::Unpack8Lo(right), low),
                                    W::Lerp(S::Unpack8Hi(left), S::Unpack8Hi(right), high)));
    }
}

#define CORVANE_SPAN_BLENDS(sampler, color)                                                                           \
    {                                                                                                                 \
        &Kernel<Ops, sampler, color, SpanBlend::Opaque>, &Kernel<Ops, sampler, color, SpanBlend::Alpha>,              \
            &Kernel<Ops, sampler, color, SpanBlend::AlphaAdd>, &Kernel<Ops, sampler, color, SpanBlend::Add>,          \
            &Kernel<Ops, sampler, color, SpanBlend::Premultiplied>, &Kernel<Ops, sampler, color, SpanBlend::Multiply> \
    }
#define CORVANE_SPAN_COLORS(sampler)                                                                       \
    {                                                                                                      \
        CORVANE_SPAN_BLENDS(sampler, SpanColor::White), CORVANE_SPAN_BLENDS(sampler, SpanColor::Constant), \
            CORVANE_SPAN_BLENDS(sampler, SpanColor::Gouraud)                                               \
    }

const SpanFunction kSpanKernels[6][3][6] = {
    CORVANE_SPAN_COLORS(SpanSampler::None),     CORVANE_SPAN_COLORS(SpanSampler::Copy),
    CORVANE_SPAN_COLORS(SpanSampler::Shifted),  CORVANE_SPAN_COLORS(SpanSampler::Point),
    CORVANE_SPAN_COLORS(SpanSampler::Bilinear), CORVANE_SPAN_COLORS(SpanSampler::Rows),
};

#undef CORVANE_SPAN_COLORS
#undef CORVANE_SPAN_BLENDS

SpanFunction LookUpKernel(SpanSampler sampler, SpanColor color, SpanBlend blend) {
    return kSpanKernels[static_cast<int>(sampler)][static_cast<int>(color)][static_cast<int>(blend)];
}
