// tag_strip.cpp — alternate between copying up to the next "<" and skipping
// up to the next ">".
#include "transform/html/tag_strip.h"

namespace ngscreen {

std::size_t strip_tags(byte_view in, byte* out) {
    in = cut_at_zero(in);
    const byte* p = in.data();
    const byte* end = p + in.size();
    std::size_t w = 0;
    while (p < end) {
        const byte* lt = static_cast<const byte*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        const byte* run_end = lt ? lt : end;
        const std::size_t run = static_cast<std::size_t>(run_end - p);
        if (run && out + w != p) std::memmove(out + w, p, run);
        w += run;
        if (!lt) break;
        const byte* gt = static_cast<const byte*>(std::memchr(lt + 1, '>', static_cast<std::size_t>(end - lt - 1)));
        if (!gt) break;  // an unclosed tag swallows the rest of the body
        p = gt + 1;
    }
    return w;
}

}  // namespace ngscreen
