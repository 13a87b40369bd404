#!/usr/bin/env python3
"""Writes fixtures/independent.skn, a skin package made without the program's or the
authoring tool's code: its own LZHUF encoder (adaptive Huffman tree and position codes
written out from the published algorithm), fed a chosen list of literals and matches
instead of a match search.  Run once; the output is committed with the list of its
members (name, size, sha256) in fixtures/independent.txt.

The token list reaches what a search would rarely produce on a small input: matches
into the ring's initial spaces, overlapping copies, every length 3..60, every upper
position code 0..63, more than 32768 symbols (the tree is rebuilt), and a last match
that runs past the declared size."""
import hashlib
import os
import struct

N, F, THRESHOLD = 4096, 60, 2
N_CHAR = 256 - THRESHOLD + F
T = 2 * N_CHAR - 1
R = T - 1


class Tree:
    def __init__(self):
        self.freq = [0] * (T + 1)
        self.son = [0] * T
        self.prnt = [0] * (T + N_CHAR)
        for i in range(N_CHAR):
            self.freq[i] = 1
            self.son[i] = i + T
            self.prnt[i + T] = i
        i = 0
        for j in range(N_CHAR, T):
            self.freq[j] = self.freq[i] + self.freq[i + 1]
            self.son[j] = i
            self.prnt[i] = self.prnt[i + 1] = j
            i += 2
        self.freq[T] = 0xFFFF
        self.prnt[R] = 0

    def rebuild(self):
        leaves = [(self.freq[i], self.son[i]) for i in range(T) if self.son[i] >= T]
        freq = [(f + 1) // 2 for f, _ in leaves]
        son = [s for _, s in leaves]
        i = 0
        for j in range(N_CHAR, T):
            f = freq[i] + freq[i + 1]
            k = j
            while k > 0 and f < freq[k - 1]:
                k -= 1
            freq.insert(k, f)
            son.insert(k, i)
            i += 2
        self.freq = freq + [0xFFFF]
        self.son = son
        for i in range(T):
            k = self.son[i]
            self.prnt[k] = i
            if k < T:
                self.prnt[k + 1] = i

    def update(self, c):
        if self.freq[R] == 0x8000:
            self.rebuild()
        node = self.prnt[c + T]
        while True:
            self.freq[node] += 1
            k = self.freq[node]
            if k > self.freq[node + 1]:
                last = node + 1
                while k > self.freq[last + 1]:
                    last += 1
                self.freq[node], self.freq[last] = self.freq[last], k
                a, b = self.son[node], self.son[last]
                self.prnt[a] = last
                if a < T:
                    self.prnt[a + 1] = last
                self.prnt[b] = node
                if b < T:
                    self.prnt[b + 1] = node
                self.son[node], self.son[last] = b, a
                node = last
            node = self.prnt[node]
            if node == 0:
                break

    def path(self, c):
        bits = []
        node = self.prnt[c + T]
        while node != R:
            bits.append(node & 1)
            node = self.prnt[node]
        return bits[::-1]


def position_codes():
    # Canonical prefix code: the lengths in order, each code one more than the last,
    # shifted left when the length grows.
    lengths = [3] * 1 + [4] * 3 + [5] * 8 + [6] * 12 + [7] * 24 + [8] * 16
    codes, code, prev = [], 0, lengths[0]
    for length in lengths:
        code <<= length - prev
        prev = length
        codes.append((code, length))
        code += 1
    return codes


class Writer:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.bits.append((value >> i) & 1)

    def data(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def encode(tokens):
    """tokens: ints (literal bytes) and (distance, length) matches.  Returns the stream
    and the bytes it decodes to, applying the matches to a ring filled with spaces."""
    tree, out = Tree(), Writer()
    codes = position_codes()
    ring = bytearray(b" " * N)
    r = N - F
    decoded = bytearray()
    for tok in tokens:
        if isinstance(tok, int):
            for b in tree.path(tok):
                out.put(b, 1)
            tree.update(tok)
            decoded.append(tok)
            ring[r] = tok
            r = (r + 1) % N
        else:
            distance, length = tok
            symbol = 255 - THRESHOLD + length
            for b in tree.path(symbol):
                out.put(b, 1)
            tree.update(symbol)
            code, bits = codes[distance >> 6]
            out.put(code, bits)
            out.put(distance & 0x3F, 6)
            start = (r - distance - 1) % N
            for k in range(length):
                b = ring[(start + k) % N]
                decoded.append(b)
                ring[r] = b
                r = (r + 1) % N
    return out.data(), bytes(decoded)


def lcg(seed):
    x = seed
    while True:
        x = (x * 1103515245 + 12345) % (1 << 31)
        yield x >> 16


def literal_tokens(data):
    return list(data)


def token_size(tokens):
    return sum(1 if isinstance(t, int) else t[1] for t in tokens)


def match_tokens(rnd):
    """Every length, every upper position code and overlapping copies, over 4096
    letters written first."""
    tokens = [ord("x"), (0, 60)]  # a run made by an overlapping copy
    tokens += literal_tokens(bytes(b"QWERTYUIOPASDFGHJKLZXCVBNM0123456789"[next(rnd) % 36] for _ in range(4096)))
    for length in range(3, 61):
        tokens.append((length * 37 % 4000, length))
    for upper in range(64):
        tokens.append(((upper << 6) | (upper * 5 % 64), 3 + upper % 58))
    return tokens


def write(here, name, size, stream):
    with open(os.path.join(here, "fixtures", name), "wb") as f:
        f.write(struct.pack("<i", size) + stream)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    manifest = []
    rnd = lcg(7)

    # A raw stream (no package) that starts with matches into the ring's initial spaces.
    tokens = [(0, 3), (4000, 60), ord("A"), (3, 5)] + match_tokens(rnd)
    stream, decoded = encode(tokens)
    write(here, "independent.lzh", len(decoded), stream)
    manifest.append(("independent.lzh", decoded))

    # A package: the header and two members as literals (more than 32768 symbols, so
    # the tree is rebuilt), a third member of matches whose last match runs 30 bytes
    # past the declared size.
    definition = (b"; made by make_independent_package.py\r\n"
                  b"[Colours]\r\nButtonFace=211 211 211\r\n"
                  b"[buttons]\r\nLEFTWIDTH=3\r\n")
    pattern = bytes(b"ab"[next(rnd) & 1] for _ in range(36000))
    matches = match_tokens(rnd) + [(100, 60)]
    names = [b"Skin.INI", b"pattern.bin", b"matches.bin"]
    sizes = [len(definition), len(pattern), token_size(matches) - 30]
    name_list = b"".join(n + b"\r\n" for n in names)
    header = struct.pack("<iiii", 70000, len(name_list), 0, 0) + bytes(69) + name_list
    header += b"".join(struct.pack("<i", n) for n in sizes)
    tokens = literal_tokens(header + definition + pattern) + matches
    stream, decoded = encode(tokens)
    size = len(header) + sum(sizes)
    assert len(decoded) == size + 30
    write(here, "independent.skn", size, stream)
    offset = len(header)
    for n, length in zip(names, sizes):
        manifest.append((n.decode().lower(), decoded[offset:offset + length]))
        offset += length

    with open(os.path.join(here, "fixtures", "independent.txt"), "w") as f:
        for n, c in manifest:
            f.write("%s\t%d\t%s\n" % (n, len(c), hashlib.sha256(c).hexdigest()))


if __name__ == "__main__":
    main()
