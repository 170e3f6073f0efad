// The streamed steps driven over whole arrays. Each driver feeds its step
// the way the formula does (strokes/stroke_vertices.cpp,
// segments/segment_line.cpp), `kBlock` elements at a time, and hands on
// each result as soon as the step has made it final, into the plain step's
// output arrays.
#include "step_implementations.h"

#include <vector>

#include "harness/reference/segment_filter.h"
#include "harness/reference/stroke_vertices.h"
#include "segments/segment_filter.h"
#include "segments/segment_turning_points.h"
#include "segments/stroke_list.h"
#include "strokes/merge_bars.h"
#include "strokes/select_stroke_vertices.h"
#include "zones/zone_stream.h"

namespace swingkit::test {
namespace {

using reference::MergedBar;
using reference::Stroke;
using reference::StrokeDirection;
using reference::VertexMark;

int32_t BlockEnd(int32_t first, int32_t end, int32_t block) {
    return end - first > block ? first + block : end;
}

// Bars 1 .. count - 1 merged a block at a time after bar 0's run; every
// merged bar is written once the run after it has opened.
template <int32_t kBlock>
int32_t MergeBars(int32_t count, const float* inA, const float* inB, MergedBar* merged) {
    MergedList list;
    list.size = 0;
    list.firstPos = 0;
    OpenRun run{0, inA[0], inB[0], MergeDirection::None};
    int32_t written = 0;
    const auto writeFinished = [&] {
        for (int32_t i = written - list.firstPos; i < list.size; ++i) {
            merged[list.firstPos + i] =
                MergedBar{list.startBar[i], list.startBar[i + 1] - 1, list.high[i], list.low[i]};
        }
        written = list.firstPos + list.size;
    };
    for (int32_t first = 1; first < count; first += kBlock) {
        swingkit::MergeBars(run, list, inA, inB, first, BlockEnd(first, count, kBlock));
        writeFinished();
        KeepLastTwo(list);
    }
    AppendRun(list, run);
    list.startBar[list.size] = count;
    writeFinished();
    return written;
}

// The merged bars put into the list a block at a time, after the two that
// the list carries over.
template <int32_t kBlock>
void SelectStrokeVertices(const MergedBar* merged, int32_t mergedCount, float* out,
                          VertexKind* kinds) {
    MergedList list;
    list.size = 0;
    list.firstPos = 0;
    AcceptedVertex last{VertexKind::None, 0, 0, 0, 0.0f};
    for (int32_t first = 0; first < mergedCount; first += kBlock) {
        const int32_t end = BlockEnd(first, mergedCount, kBlock);
        for (int32_t q = first; q < end; ++q) {
            list.high[list.size] = merged[q].high;
            list.low[list.size] = merged[q].low;
            list.startBar[list.size] = merged[q].startBar;
            ++list.size;
        }
        list.startBar[list.size] = merged[end - 1].endBar + 1;
        swingkit::SelectStrokeVertices(list, last, out, kinds);
        KeepLastTwo(list);
    }
}

// The vertex list a stretch of bars at a time, listed as formula 3 lists it
// (AppendVertices) or, with kFew, as the zones' pass does (AppendFewVertices,
// clearing an array of its own). Stroke k runs from vertex k to vertex k +
// 1; the streamed steps test its direction in place (rising when the end
// price lies strictly above the start price), which the plain record keeps
// as a field.
template <int32_t kBlock, bool kFew = false>
int32_t BuildStrokeList(int32_t count, const float* inA, Stroke* strokes) {
    VertexListOf < kBlock<kScanBars ? kScanBars : kBlock> list;
    list.size = 0;
    list.firstPos = 0;
    std::vector<float> cleared(kFew ? static_cast<std::size_t>(count > 0 ? count : 0) : 0, 1.0f);
    int32_t n = 0;
    for (int32_t first = 0; first < count; first += kBlock) {
        if (kFew) {
            AppendFewVertices<true>(list, inA, first, BlockEnd(first, count, kBlock),
                                    cleared.data());
        } else {
            AppendVertices(list, inA, first, BlockEnd(first, count, kBlock));
        }
        for (int32_t k = n - list.firstPos; k < list.size; ++k) {
            const int32_t vertex = list.firstPos + k;
            if (vertex > 0) {
                const float start = list.price[k - 1];
                const float end = list.price[k];
                Stroke& s = strokes[vertex - 1];
                s.low = StrokeLow(start, end);
                s.high = StrokeHigh(start, end);
                s.direction =
                    end > start ? StrokeDirection::Rising : StrokeDirection::FallingOrFlat;
                s.endBar = list.bar[k];
            }
            strokes[vertex].startBar = list.bar[k];
        }
        n = list.firstPos + list.size;
        CarryVertices(list);
    }
    for (std::size_t i = 0; i < cleared.size(); ++i) {
        EXPECT_EQ(cleared[i], 0.0f) << "bar " << i << " not cleared by the listing";
    }
    return n;
}

// The price of vertex k of a stroke list of n entries: the start price of
// stroke k, or for the last vertex the end price of the stroke before.
float VertexPrice(const Stroke* strokes, int32_t n, int32_t k) {
    if (k < n - 1) {
        return strokes[k].direction == StrokeDirection::Rising ? strokes[k].low : strokes[k].high;
    }
    if (k == 0) {
        return 0.0f;  // a single vertex: no stroke gives its price, and no step reads it
    }
    const Stroke& before = strokes[k - 1];
    return before.direction == StrokeDirection::Rising ? before.high : before.low;
}

void WriteMarked(float* out, VertexMark* marks, const SegmentVertex& vertex) {
    out[vertex.bar] = vertex.price;
    marks[vertex.bar] = VertexMark{vertex.kind, vertex.strokePos};
}

// The vertices of the stroke list into the vertex list, a stretch of
// vertices at a time; every vertex the step has made final is written out.
template <int32_t kBlock>
void FindSegmentTurningPoints(const Stroke* strokes, int32_t n, float* out, VertexMark* marks) {
    VertexListOf < kBlock<kScanBars ? kScanBars : kBlock> list;
    list.size = 0;
    list.firstPos = 0;
    LastTurningPoint lastfx{0, 0, 0.0f, false, VertexKind::None};
    WrittenVertices written{};
    int32_t nextStroke = 3;  // the candidate stroke of the first position
    int32_t candidates[kCarriedVertices + (kBlock < kScanBars ? kScanBars : kBlock) + 3];
    for (int32_t first = 0; first < n; first += kBlock) {
        const int32_t end = BlockEnd(first, n, kBlock);
        for (int32_t k = first; k < end; ++k) {
            list.bar[list.size] = strokes[k].startBar;
            list.price[list.size] = VertexPrice(strokes, n, k);
            ++list.size;
        }
        const int32_t from = nextStroke - list.firstPos;
        const int32_t to = list.size - 3;
        if (to > from) {
            const int32_t found = FindCandidates(list, from, to, candidates);
            for (int32_t c = 0; c < found; ++c) {
                RecordTurningPoint(list, candidates[c], lastfx, written);
                while (written.size > 0 && written.vertices[0].bar < lastfx.bar) {
                    WriteMarked(out, marks, written.vertices[0]);
                    RemoveAt(written, 0);
                }
            }
            nextStroke = list.firstPos + to;
        }
        CarryVertices(list);
    }
    for (int32_t i = 0; i < written.size; ++i) {
        WriteMarked(out, marks, written.vertices[i]);
    }
}

// Every vertex of `out` through the filter in bar order; the ones it does
// not keep become 0.
void FilterSegmentVertices(int32_t count, float* out, const VertexMark* marks) {
    struct Writer {
        std::vector<bool> kept;
        void Keep(const SegmentVertex& vertex) {
            kept[static_cast<std::size_t>(vertex.bar)] = true;
        }
    } writer{std::vector<bool>(static_cast<std::size_t>(count > 0 ? count : 0), false)};
    FilterState filter{};
    for (int32_t i = 0; i < count; ++i) {
        if (out[i] != 0.0f) {
            FilterSegmentVertex(filter, SegmentVertex{i, marks[i].strokePos, out[i], marks[i].kind},
                                writer);
        }
    }
    if (filter.hasPrev) {
        writer.Keep(filter.prev);
    }
    for (int32_t i = 0; i < count; ++i) {
        if (out[i] != 0.0f && !writer.kept[static_cast<std::size_t>(i)]) {
            out[i] = 0.0f;
        }
    }
}

template <int32_t kBars, int32_t kMergedBars, int32_t kScan, int32_t kVertices, bool kFew = false>
constexpr StepImplementation Streamed(const char* name) {
    return StepImplementation{name,
                              &MergeBars<kBars>,
                              &SelectStrokeVertices<kMergedBars>,
                              &BuildStrokeList<kScan, kFew>,
                              &FindSegmentTurningPoints<kVertices>,
                              &FilterSegmentVertices};
}

}  // namespace

const std::vector<StepImplementation>& StepImplementations() {
    static const std::vector<StepImplementation> implementations = {
        {"Plain", &reference::MergeBars, &reference::SelectStrokeVertices,
         &reference::BuildStrokeList, &reference::FindSegmentTurningPoints,
         &reference::FilterSegmentVertices},
        Streamed<kBlockBars, kBlockBars, kScanBars, kScanBars>("Streamed"),
        Streamed<1, 1, 1, 1>("StreamedOneAtATime"),
        // The stroke list as the zones' segment pass builds it.
        Streamed<kBlockBars, kBlockBars, kZoneStretchBars, kZoneStretchBars, true>(
            "StreamedAsZones"),
    };
    return implementations;
}

PriceBars PriceBarsOf(VertexKind kind, int32_t startBar, int32_t bar, float price,
                      const float* high, const float* low) {
    const AcceptedVertex vertex{kind, 0, startBar, bar, price};
    return PriceBars{PriceBar(vertex, high, low), PriceBarBySearch(vertex, high, low)};
}

}  // namespace swingkit::test
