"""Idioms checked syllable by syllable: chengyu's pinyin against the readings
of the characters and against the other sources that hold the same idiom
(CC-CEDICT, @pinyin-pro/data, cnchar-poly), its characters against the words
of those sources and of cnchar-data; and the idioms CC-CEDICT marks that the
list lacks.

A syllable "fits" when it is one of the character's readings (kest_hz); it is
"known" when any reading source lists it for the character (汉语大字典's
kHanyuPinyin included): a known syllable that does not fit is a classical
reading (被发 pī, 箪食 sì) and is changed only where two sources agree on
another one.
"""

import functools
import re
import unicodedata

from pinyin import PinyinError, citation_tones, initials, mark_syllable, numbered_to_marked, split_marked
from words import HAN, render_cedict

HAN_RE = re.compile("[%s]" % HAN)
_SEP = r"[\s，,、·\-]+"
_SEP_RE = re.compile(_SEP)
_SPLIT_RE = re.compile("(%s)" % _SEP)

KINDS = (
    "tone mark placement",          # jíe -> jié
    "citation tone 一/不",           # bú -> bù
    "syllable breaks",              # zìxīn -> zì xīn
    "lost syllables",               # … zhòng dòu d -> … zhòng dòu dé dòu
    "tone",                         # 进 jǐn -> jìn
    "letters",                      # 心 xīng -> xīn
    "reading, two sources agree",   # 情不自禁 jìn -> jīn
    "character",                    # 严于律已 -> 严于律己
    "lost characters",              # 七菜倒 -> 七病八倒
)

# a pinyin-pro frequency that shows use (see Witnesses.firm)
IN_USE = 1e-11


def han(text):
    return "".join(HAN_RE.findall(text))


def syllables(py):
    return [s for s in _SEP_RE.split(py) if s]


@functools.lru_cache(maxsize=None)
def canon(syl):
    """The tone mark where the rules put it: 'jíe' -> 'jié', 'bìan' -> 'biàn';
    anything that is no syllable is returned as it is."""
    if sum(ch in "\u0304\u0301\u030c\u0300" for ch in unicodedata.normalize("NFD", syl)) != 1:
        return syl   # no mark, or several syllables run together
    base, tone = split_marked(syl)
    if not re.fullmatch(r"[a-zü]+", base):
        return syl
    try:
        return mark_syllable(base + str(tone))
    except PinyinError:
        return syl


@functools.lru_cache(maxsize=None)
def toneless(syl):
    return split_marked(syl)[0]


def render(name, syls):
    """Pinyin laid out like the source's: syllables spaced, the idiom's own
    punctuation written '，' between them ('zhòng guā，zhòng dòu')."""
    out, i = [], 0
    for ch in name:
        if HAN_RE.match(ch):
            if out and out[-1] != "，":
                out.append(" ")
            out.append(syls[i] if i < len(syls) else "")
            i += 1
        elif out:
            out.append("，")
    return "".join(out)


@functools.lru_cache(maxsize=None)
def _valid(syl):
    try:
        base, _ = split_marked(syl)
    except ValueError:
        return False
    return bool(re.fullmatch(r"[a-zü]+", base)) and bool(re.search(r"[aeiouü]|^(m|n|ng|hm|hng)$", base))


class Witnesses:
    """Readings of whole idioms by the other sources, and the words of every
    source (for repairing characters).

    readings: {characters only: [(source, [syllables])]}, kept only where
    the syllables are as many as the characters.  names: words of all
    sources, characters only."""

    def __init__(self, cedict=(), pro=None, poly=None, words=()):
        self.readings = {}
        # in use as written: in CC-CEDICT, or counted by pinyin-pro (its lowest
        # values, 2-9e-12, go to 250,000 words, most of them read character
        # by character: 严于律已 "yǐ", 3e-12)
        pro = pro or {}
        self.firm = {han(w) for _, w, _, _ in cedict} | {han(w) for w, v in pro.items() if v[1] >= IN_USE}
        for _, simp, py, _ in cedict:
            self._add(simp, "cedict", numbered_to_marked(py).lower().split())
        for w, v in pro.items():
            self._add(w, "pinyin-pro", v[0].split())
        for w, p in (poly or {}).items():
            self._add(w, "cnchar-poly", p.split())
        self.names = set(self.readings)
        self.names.update(han(w) for w in words)

    def _add(self, word, src, toks):
        key = han(word)
        if len(key) < 3:
            return   # idioms have three characters or more
        syl = [canon(t) for t in toks if re.search(r"[a-zü]", t)]
        if len(syl) != len(key) or not all(_valid(s) for s in syl):
            return
        syl = citation_tones(key, syl)
        lst = self.readings.setdefault(key, [])
        if (src, syl) not in lst:
            lst.append((src, syl))

    def of(self, key):
        return self.readings.get(key, [])


class Repairer:
    """fit: {char: set of kest_hz readings}; known: {char: set of readings any
    source lists}; main: {char: main reading}; witnesses: Witnesses."""

    def __init__(self, fit, known, main, witnesses):
        self.fit_r, self.known_r, self.main, self.wit = fit, known, main, witnesses
        self.stats = {k: 0 for k in KINDS}
        self.stats["merged"] = 0
        self.examples = {k: [] for k in KINDS}
        self._patterns = None
        self.learned = {}   # damaged character -> the characters it stands for (朋 -> 牛后)

    def fits(self, c, s):
        return s in self.fit_r.get(c, ())

    def known(self, c, s):
        return self.fits(c, s) or s in self.known_r.get(c, ())

    def _loose(self, c, s):
        """s is, tone aside, a reading of c"""
        t = toneless(s)
        return any(toneless(r) == t for r in self.fit_r.get(c, set()) | self.known_r.get(c, set()))

    def _count(self, kind, name, n=1):
        self.stats[kind] += n
        if n and len(self.examples[kind]) < 8:
            self.examples[kind].append(name)

    # --- one record ---------------------------------------------------------

    def repair(self, rec):
        """Repair rec (a kest_cy row dict) in place; returns the kinds applied."""
        name, py = rec["ChengYu"], rec["PingYin"]
        key = han(name)
        toks = _SPLIT_RE.split(py)
        idx = [i for i, t in enumerate(toks) if t and not _SEP_RE.fullmatch(t)]
        syl = [toks[i] for i in idx]
        done = []

        new = [canon(s) for s in syl]
        if new != syl:
            self._note("tone mark placement", name, done, sum(a != b for a, b in zip(new, syl)))
        syl = new
        if len(syl) == len(key):
            new = citation_tones(key, syl)
            if new != syl:
                self._note("citation tone 一/不", name, done, sum(a != b for a, b in zip(new, syl)))
            syl = new
        relayout = False
        if len(syl) < len(key):
            new = self._split_joined(key, syl)
            if new != syl:
                self._note("syllable breaks", name, done, len(new) - len(syl))
                syl, relayout = new, True
        if len(syl) < len(key):
            new = self._fill_lost(key, syl)
            if new:
                self._note("lost syllables", name, done, len(key) - len(syl))
                syl, relayout = new, True
        if len(syl) > len(key):
            new = self._lost_chars(name, key, syl)
            if new:
                name, key = self._rename(rec, new, "lost characters", done)
                relayout = True
        if len(syl) == len(key):
            new = self._wrong_chars(name, key, syl)
            if new:
                name, key = self._rename(rec, new, "character", done)
            syl = self._syllables(name, key, syl, done)
        if relayout or len(syl) != len(idx):
            rec["PingYin"] = render(name, syl)
        else:
            for i, s in zip(idx, syl):
                toks[i] = s
            rec["PingYin"] = "".join(toks)
        rec["pyjm"] = initials(rec["PingYin"])
        return done

    def _rename(self, rec, new, kind, done):
        old = rec["ChengYu"]
        self._note(kind, old, done)
        rec["ChengYu"] = new
        for f in ("content", "derivation", "samples"):
            if rec.get(f):
                rec[f] = rec[f].replace(old, new)
        return new, han(new)

    def _split_joined(self, key, syl):
        """'gǎi xíng zìxīn' -> … 'zì xīn': a token split where its pieces are
        known readings of the characters in turn."""
        out, pos = [], 0
        for t in syl:
            if pos < len(key) and not self._loose(key[pos], t):
                parts = self._split(t, key, pos)
                if parts:
                    out.extend(parts)
                    pos += len(parts)
                    continue
            out.append(t)
            pos += 1
        return out

    def _split(self, tok, key, pos, depth=0):
        if not tok:
            return []
        if pos >= len(key) or depth > 8:
            return None
        for cut in range(len(tok), 0, -1):
            head = tok[:cut]
            if self._loose(key[pos], head) and _valid(head):
                rest = self._split(tok[cut:], key, pos + 1, depth + 1)
                if rest is not None:
                    return [head] + rest
        return None

    def _fill_lost(self, key, syl):
        """Align the syllables to the characters (a syllable matches where it
        is, tone aside, a reading of the character) and fill the characters
        left without one: from the sources where they agree, else with the
        character's main reading."""
        if syl and not self._loose(key[len(syl) - 1], syl[-1]) and \
                not any(self._loose(c, syl[-1]) for c in key[len(syl) - 1:]):
            syl = syl[:-1]   # the end of the pinyin was cut in the middle of a syllable ('dòu d')
        n, m = len(key), len(syl)
        inf = n + m + 1
        cost = [[inf] * (m + 1) for _ in range(n + 1)]
        cost[0] = list(range(m + 1))
        for i in range(1, n + 1):
            cost[i][0] = i
            for j in range(1, m + 1):
                ok = 0 if self._loose(key[i - 1], syl[j - 1]) else 1
                cost[i][j] = min(cost[i - 1][j - 1] + ok, cost[i - 1][j] + 1, cost[i][j - 1] + 1)
        out, i, j = [None] * n, n, m
        while i > 0:
            ok = 0 if j > 0 and self._loose(key[i - 1], syl[j - 1]) else 1
            if j > 0 and cost[i][j] == cost[i - 1][j - 1] + ok:
                out[i - 1] = syl[j - 1]
                i, j = i - 1, j - 1
            elif cost[i][j] == cost[i - 1][j] + 1:
                i -= 1
            else:
                j -= 1
        if j > 0:
            return None   # syllables the characters do not account for
        wit = self.wit.of(key)
        for k, s in enumerate(out):
            if s is None:
                vals = {w[k] for _, w in wit}
                if len(vals) == 1:
                    out[k] = vals.pop()
                else:
                    out[k] = self.main.get(key[k], "")
                    if not out[k]:
                        return None
        return out

    def _lost_chars(self, name, key, syl):
        """A name whose one character stands for several (七菜倒 for
        七病八倒, GBK damage of the scrape): the one word of the sources with
        the same beginning and end whose new characters read as the
        syllables in between."""
        if key in self.wit.firm:
            return None
        found = set()
        extra = len(syl) - len(key)
        for k in range(len(key)):
            pre, post = key[:k], key[k + 1:]
            for w in self._words(len(syl), key, {k}):
                if w.startswith(pre) and w.endswith(post):
                    mid = w[k:k + extra + 1]
                    if all(self._loose(c, s) for c, s in zip(mid, syl[k:k + extra + 1])):
                        found.add((k, w))
        if len({w for _, w in found}) != 1:
            return self._from_learned(name, key, syl)
        k, w = found.pop()
        mid = w[k:k + extra + 1]
        self.learned[key[k]] = mid if self.learned.get(key[k], mid) == mid else None
        # keep the source's punctuation: the new characters replace the old one
        at = [i for i, ch in enumerate(name) if HAN_RE.match(ch)][k]
        return name[:at] + mid + name[at + 1:]

    def _from_learned(self, name, key, syl):
        """The same damage seen in another idiom (鸡口朋 -> 鸡口牛后 tells
        宁为鸡口，无为朋 -> …无为牛后), where the syllables fit."""
        hits = set()
        for k, ch in enumerate(key):
            mid = self.learned.get(ch)
            if mid and len(mid) == len(syl) - len(key) + 1:
                new = key[:k] + mid + key[k + 1:]
                if all(self._loose(c, s) for c, s in zip(new, syl)):
                    hits.add(k)
        if len(hits) != 1:
            return None
        k = hits.pop()
        at = [i for i, ch in enumerate(name) if HAN_RE.match(ch)][k]
        return name[:at] + self.learned[key[k]] + name[at + 1:]

    def _words(self, n, key, open_at):
        """Words of the sources n characters long that begin with key's first
        character (or end with its last, where the first is open)."""
        if self._patterns is None:
            self._patterns = {}
            for w in self.wit.names:
                self._patterns.setdefault((len(w), w[0], 0), []).append(w)
                self._patterns.setdefault((len(w), w[-1], -1), []).append(w)
        if 0 not in open_at:
            return self._patterns.get((n, key[0], 0), ())
        if len(key) - 1 not in open_at:
            return self._patterns.get((n, key[-1], -1), ())
        return ()

    def _wrong_chars(self, name, key, syl):
        """One or two characters that do not fit their syllables, where a
        source holds the idiom with just those characters different and
        fitting: 严于律已 (jǐ) -> 严于律己.  Not where our form is in use
        (Witnesses.firm: 生杀予夺 yù is a wrong tone, not 生杀与夺) or the
        syllable a classical reading; where the source has a reading of the
        idiom it must be ours, tones aside."""
        bad = [i for i, (c, s) in enumerate(zip(key, syl)) if not self.fits(c, s)]
        if not bad or len(bad) > 2:
            return None
        if key in self.wit.firm:
            return None   # in use as it is written here: a wrong tone, not a wrong character
        if any(self.known(key[i], syl[i]) for i in bad):
            return None   # a classical reading
        hits = set()
        for w in self._words(len(key), key, set(bad)):
            if all(w[i] == key[i] for i in range(len(key)) if i not in bad) and \
                    all(w[i] != key[i] and self.known(w[i], syl[i]) for i in bad):
                rd = self.wit.of(w)
                if rd:
                    if any([toneless(x) for x in r] == [toneless(x) for x in syl] for _, r in rd):
                        hits.add(w)
                else:
                    hits.add(w)
        if len(hits) != 1:
            return None
        w = hits.pop()
        chars = [i for i, ch in enumerate(name) if HAN_RE.match(ch)]
        out = list(name)
        for i in bad:
            out[chars[i]] = w[i]
        return "".join(out)

    def _syllables(self, name, key, syl, done):
        wit = self.wit.of(key)
        out = list(syl)
        for i, (c, s) in enumerate(zip(key, syl)):
            vals = [w[i] for _, w in wit]
            if self.fits(c, s):
                # two sources agreeing on another full reading of the character
                if len(vals) >= 2 and len(set(vals)) == 1 and vals[0] != s and self.fits(c, vals[0]) \
                        and not (split_marked(vals[0])[1] == 5 and toneless(vals[0]) == toneless(s)):
                    out[i] = vals[0]
                    self._note("reading, two sources agree", name, done)
                continue
            cands = {}
            for src, w in wit:
                if w[i] != s and self.known(c, w[i]):
                    cands.setdefault(w[i], []).append(src)
            pick = None
            if cands and (not self.known(c, s) or (len(vals) >= 2 and len(set(vals)) == 1)):
                if len(cands) == 1:
                    pick = next(iter(cands))
                else:
                    pick = next((v for v, srcs in cands.items() if "cedict" in srcs), None)
            if pick is None and not cands and not self.known(c, s):
                # no source holds it: the one reading of the character with
                # these letters, or, at the end, the one it was cut from
                same = [r for r in self.fit_r.get(c, ()) if toneless(r) == toneless(s)]
                if not same and i == len(key) - 1:
                    same = [r for r in self.fit_r.get(c, ()) if toneless(r).startswith(toneless(s))]
                if len(same) == 1:
                    pick = same[0]
            if pick is not None:
                out[i] = pick
                self._note("tone" if toneless(pick) == toneless(s) else "letters", name, done)
        return out

    def _note(self, kind, name, done, n=1):
        self._count(kind, name, n)
        if kind not in done:
            done.append(kind)


def repair_all(rows, repairer):
    """Repair every row; rows that become the same idiom and reading are
    merged (empty fields filled from the later one).  Rows whose damaged
    characters another row explained are tried again.  Returns the rows."""
    for r in rows:
        repairer.repair(r)
    for r in rows:
        if len(syllables(r["PingYin"])) > len(han(r["ChengYu"])):
            repairer.repair(r)
    out, index = [], {}
    for r in rows:
        k = (r["ChengYu"], r["PingYin"])
        if k in index:
            old = index[k]
            for f, v in r.items():
                if not old.get(f) and v:
                    old[f] = v
            repairer.stats["merged"] += 1
            continue
        index[k] = r
        out.append(r)
    return out


def fit_count(rows, fit):
    """(rows whose every syllable is one of its character's readings, rows)"""
    ok = 0
    for r in rows:
        key, syl = han(r["ChengYu"]), syllables(r["PingYin"])
        ok += len(key) == len(syl) and all(s in fit.get(c, ()) for c, s in zip(key, syl))
    return ok, len(rows)


def cedict_idioms(cedict, have, explanations, freq):
    """Rows for the idioms CC-CEDICT marks "(idiom)" that `have` (characters
    only) lacks: one per idiom and reading, explanation from cnchar-data
    where it has one, else CC-CEDICT's glosses; most frequent first
    (freq: {word: frequency}), then in CC-CEDICT's order."""
    rows, seen = [], set()
    for _, simp, py, glosses in cedict:
        if not any("(idiom)" in g for g in glosses):
            continue
        key = han(simp)
        if len(key) < 3 or key in have:
            continue
        syl = [t for t in numbered_to_marked(py).lower().split() if re.search(r"[a-zü]", t)]
        if len(syl) != len(key) or not all(_valid(s) for s in syl):
            continue
        syl = citation_tones(key, syl)
        pinyin = render(simp, syl)
        if (simp, pinyin) in seen:
            continue
        seen.add((simp, pinyin))
        en = "; ".join(g for g in (render_cedict(re.sub(r"\s*\(idiom\)\s*", " ", g)).strip() for g in glosses) if g)
        rows.append({"ChengYu": simp, "PingYin": pinyin, "content": explanations.get(simp) or en,
                     "pyjm": initials(pinyin), "_freq": freq.get(simp, freq.get(key, 0.0))})
    rows.sort(key=lambda r: -r["_freq"])
    for r in rows:
        del r["_freq"]
    return rows
