#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace CorvaneEngine {

class PictureSource;

// libjpeg's data source over a picture: the file's bytes in place when it holds them in
// memory, otherwise read through a 4096-byte buffer. A source that runs dry hands out an
// end-of-image marker.
void JpegSetSource(j_decompress_ptr info, PictureSource& source);
void JpegSourceInit(j_decompress_ptr info);
boolean JpegFillInputBuffer(j_decompress_ptr info);
void JpegSkipInputData(j_decompress_ptr info, long count);

}  // namespace CorvaneEngine
