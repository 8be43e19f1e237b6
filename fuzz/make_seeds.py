#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs into corpus/ (run again after changing them)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def save(folder, name, data):
    os.makedirs(os.path.join(HERE, 'corpus', folder), exist_ok=True)
    with open(os.path.join(HERE, 'corpus', folder, name), 'wb') as out:
        out.write(data)


# Settings file seeds: three control bytes (section, key: a literal of that many bytes, or with
# the top bit set a name picked from the text; then the value's length), the literals, the text.
def profile_seed(name, text, section=b'lucky', key=b'one', value=b'07', pick=False):
    if pick:
        head = bytes([0x81, 0x82, len(value)]) + value
    else:
        head = bytes([len(section), len(key), len(value)]) + section + key + value
    save('profile', name, head + text)


USUAL = b'[lucky]\ngames=0\none=07\n[money]\nmoney= 5000\n'
profile_seed('lf', USUAL)
profile_seed('crlf', USUAL.replace(b'\n', b'\r\n'), key=b'two')
profile_seed('cr', USUAL.replace(b'\n', b'\r'), section=b'applic', key=b'appcurrent', value=b'3')
profile_seed('crcrlf', USUAL.replace(b'\n', b'\r\r\n'), pick=True, value=b'12')
profile_seed('last_bare_cr', b'[lucky]\r\ngames=0\r', value=b'07')
profile_seed('no_last_end', b'[lucky]\ngames=0\none=07', section=b'max', key=b'max', value=b'59')
profile_seed('quotes', b'[money]\nmoney="5000"\n[lucky]\none=\'07\'\n', pick=True, value=b'"8"')
profile_seed('junk', b'\x01\xff;x\n[unclosed\n=v\n[lucky]\n\x00k=1\none=07\n]\n', pick=True)
profile_seed('empty', b'', value=b' 5000')
profile_seed('twice', b'k=0\n[lucky]\none=1\none=2\n[LUCKY]\none=3\n', section=b'LUCKY', key=b'ONE')


# Picture seeds: small pictures of every depth the reader knows.
def bmp(width, height, bpp, rows, palette=b'', info_size=40, compression=0, masks=b'',
        top_down=False):
    offset = 14 + info_size + len(masks) + len(palette)
    pixels = b''.join(rows)
    if info_size == 12:
        info = struct.pack('<IHHHH', 12, width, height, 1, bpp)
    else:
        info = struct.pack('<IiiHHIIiiII', info_size, width, -height if top_down else height, 1,
                           bpp, compression, len(pixels), 2835, 2835, len(palette) // 4, 0)
        info += b'\0' * (info_size - 40)
    header = b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset)
    return header + info + masks + palette + pixels


def pad(row):
    return row + b'\0' * (-len(row) % 4)


GREY4 = b''.join(bytes([v, v, v, 0]) for v in (0, 85, 170, 255))
save('bmp', 'bpp1.bmp', bmp(3, 2, 1, [pad(b'\xa0'), pad(b'\x40')], b'\0\0\0\0\xff\xff\xff\0'))
save('bmp', 'bpp4.bmp', bmp(3, 2, 4, [pad(b'\x01\x20'), pad(b'\x32\x10')], GREY4))
save('bmp', 'bpp8_top_down.bmp', bmp(3, 2, 8, [pad(b'\x00\x01\x02'), pad(b'\x03\x02\x01')],
                                      GREY4, top_down=True))
save('bmp', 'bpp16_565.bmp', bmp(2, 2, 16, [pad(b'\x00\xf8\xe0\x07'), pad(b'\x1f\x00\xff\xff')],
                                  compression=3, masks=struct.pack('<III', 0xF800, 0x07E0, 0x1F)))
save('bmp', 'bpp24.bmp', bmp(3, 2, 24, [pad(b'\x00\x00\xff' * 3), pad(b'\x00\xff\x00' * 3)]))
save('bmp', 'bpp32.bmp', bmp(2, 2, 32, [b'\x01\x02\x03\x00' * 2, b'\xff\x00\xff\x00' * 2]))
save('bmp', 'core_header.bmp', bmp(2, 1, 24, [pad(b'\x10\x20\x30' * 2)], info_size=12))
save('bmp', 'v5_header.bmp', bmp(1, 1, 32, [b'\x10\x20\x30\x00'], info_size=124))


# Sound clip seeds: the formats the reader takes, and chunks around the samples.
def wave(channels, rate, bits, samples, extra_before=b'', extra_after=b''):
    frame = channels * bits // 8
    fmt = struct.pack('<HHIIHH', 1, channels, rate, rate * frame, frame, bits)
    body = (b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + extra_before +
            b'data' + struct.pack('<I', len(samples)) + samples + extra_after)
    return b'RIFF' + struct.pack('<I', len(body)) + body


save('wave', 'mono8.wav', wave(1, 8000, 8, bytes(range(0, 256, 16))))
save('wave', 'stereo16.wav', wave(2, 44100, 16, b'\x00\x10\xff\x7f' * 4))
save('wave', 'list_chunks.wav', wave(1, 22050, 16, b'\x01\x02' * 3,
                                     extra_before=b'LIST\x03\0\0\0abc\0',
                                     extra_after=b'id3 \x02\0\0\0xy'))
