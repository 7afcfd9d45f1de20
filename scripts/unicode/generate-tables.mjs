// Writes vora/src/vora/text/unicodeTablesData.cpp, the packed Unicode 4.0 character tables that
// vora::UnicodeCharacterTables unpacks at load. The output is committed, so a build needs no Node.js.
//
// Rerun from the repository root:
//
//     node scripts/unicode/generate-tables.mjs [folder of the @unicode/unicode-4.0.0 package]
//
// Without a folder the script installs the pinned data package with npm into a throwaway cache folder
// outside the repository ($XDG_CACHE_HOME, else ~/.cache) and reuses it on later runs. The output depends
// on the data alone, so a rerun over the same data rewrites the same bytes. The script prints the figures
// that tests/text/UnicodeCharacterTablesTest.cpp hard-codes; update the test when the data change.
//
// Packed form (every integer 32-bit little-endian on a 4-byte boundary, zero padding before it):
//   1 count  2 length of 3  3 category index  4 category blocks  5 length of 4  6 number of category blocks
//   7 lower index  8 length of 7  9 upper index  10 length of 9  11 title index  12 length of 11
//   13 length of 14  14 delta blocks  15 number of delta blocks
// A stream is a sequence of runs, each a header and a big-endian value of w bytes: a first byte below
// 0x80 is a run of 1 and is itself the value's first byte; 0xC0 | (n - 1) is a run of n = 1..64;
// 0x80 | ((n - 65) >> 8), (n - 65) & 0xFF is a run of n = 65..16448.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { homedir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const DATA_PACKAGE = '@unicode/unicode-4.0.0';
const DATA_VERSION = '2.0.7';
const COUNT = 0x2fa1e;
const CATEGORY_BLOCK = 128;
const DELTA_BLOCK = 512;
const OUTPUT = 'vora/src/vora/text/unicodeTablesData.cpp';

// One byte a category; the high nibble is the major class. Nl and No share a code.
const CATEGORY_CODES = {
    Unassigned: 0x00,
    Other_Letter: 0x10,
    Uppercase_Letter: 0x11,
    Lowercase_Letter: 0x12,
    Titlecase_Letter: 0x13,
    Modifier_Letter: 0x14,
    Nonspacing_Mark: 0x21,
    Spacing_Mark: 0x22,
    Enclosing_Mark: 0x23,
    Letter_Number: 0x30,
    Other_Number: 0x30,
    Decimal_Number: 0x31,
    Other_Punctuation: 0x40,
    Connector_Punctuation: 0x41,
    Dash_Punctuation: 0x42,
    Open_Punctuation: 0x43,
    Close_Punctuation: 0x44,
    Initial_Punctuation: 0x45,
    Final_Punctuation: 0x46,
    Other_Symbol: 0x50,
    Math_Symbol: 0x51,
    Currency_Symbol: 0x52,
    Modifier_Symbol: 0x53,
    Space_Separator: 0x61,
    Line_Separator: 0x62,
    Paragraph_Separator: 0x63,
    Control: 0x71,
    Format: 0x72,
    Surrogate: 0x73,
    Private_Use: 0x74,
};

function dataFolder() {
    if (process.argv[2]) return resolve(process.argv[2]);
    const cache = join(process.env.XDG_CACHE_HOME || join(homedir(), '.cache'), 'vora-unicode-4.0.0');
    const folder = join(cache, 'node_modules', DATA_PACKAGE);
    if (!existsSync(join(folder, 'General_Category', 'index.mjs'))) {
        mkdirSync(cache, { recursive: true });
        execFileSync('npm', ['install', '--prefix', cache, '--no-save', '--no-package-lock',
                             `${DATA_PACKAGE}@${DATA_VERSION}`], { stdio: 'inherit' });
    }
    return folder;
}

async function loadMap(folder, file) {
    return (await import(pathToFileURL(join(folder, file)).href)).default;
}

// Splits values into numbered blocks, sharing equal blocks; numbers follow first appearance.
class BlockSet {
    constructor() { this.blocks = []; this.numbers = new Map(); }
    add(values) {
        const key = values.join(',');
        if (!this.numbers.has(key)) {
            this.numbers.set(key, this.blocks.length);
            this.blocks.push(values);
        }
        return this.numbers.get(key);
    }
}

// values: integers that fit in width bytes. Returns the packed bytes.
function packRunLength(values, width) {
    const out = [];
    const pushValue = (v) => { for (let i = width - 1; i >= 0; --i) out.push((v >>> (8 * i)) & 0xff); };
    for (let i = 0; i < values.length;) {
        const v = values[i];
        let n = 1;
        while (i + n < values.length && values[i + n] === v && n < 16448) ++n;
        i += n;
        const firstByte = (v >>> (8 * (width - 1))) & 0xff;
        if (n === 1 && firstByte < 0x80) {
            pushValue(v);
        } else if (n <= 64) {
            out.push(0xc0 | (n - 1));
            pushValue(v);
        } else {
            out.push(0x80 | ((n - 65) >> 8), (n - 65) & 0xff);
            pushValue(v);
        }
    }
    return out;
}

// The inverse, to prove each stream before it is written.
function unpackRunLength(bytes, width, length) {
    const out = [];
    let i = 0;
    while (i < bytes.length) {
        let n = 1;
        const b = bytes[i];
        if (b >= 0xc0) { n = (b & 0x3f) + 1; ++i; }
        else if (b >= 0x80) { n = (((b & 0x3f) << 8) | bytes[i + 1]) + 65; i += 2; }
        let v = 0;
        for (let k = 0; k < width; ++k) v = v * 256 + bytes[i++];
        for (let k = 0; k < n; ++k) out.push(v);
    }
    if (i !== bytes.length || out.length !== length) throw new Error('run-length round trip failed');
    return out;
}

// FNV-1a over the 32-bit little-endian mapped values of code points 0 to COUNT - 1.
function mappingHash(map) {
    let h = 0x811c9dc5;
    for (let c = 0; c < COUNT; ++c) {
        const m = map.get(c) ?? c;
        for (let k = 0; k < 4; ++k) h = Math.imul(h ^ ((m >>> (8 * k)) & 0xff), 0x01000193) >>> 0;
    }
    return h;
}

const hex = (n, digits) => '0x' + n.toString(16).toUpperCase().padStart(digits, '0');

async function main() {
    const folder = dataFolder();
    const categories = await loadMap(folder, 'General_Category/index.mjs');
    const mappings = {};
    for (const name of ['Lower', 'Upper', 'Title'])
        mappings[name] = await loadMap(folder, `Simple_Case_Mapping/${name}case/code-points.mjs`);

    // Categories: one byte a code point, blocks of 128, an index byte a block.
    const categoryOf = (c) => {
        if (c >= COUNT) return 0;
        const code = CATEGORY_CODES[categories.get(c) ?? 'Unassigned'];
        if (code === undefined) throw new Error(`unknown category ${categories.get(c)} at ${hex(c, 4)}`);
        return code;
    };
    const categoryBlocks = new BlockSet();
    const categoryIndex = [];
    for (let base = 0; base < COUNT; base += CATEGORY_BLOCK) {
        const block = [];
        for (let c = base; c < base + CATEGORY_BLOCK; ++c) block.push(categoryOf(c));
        categoryIndex.push(categoryBlocks.add(block));
    }

    // Case deltas: 15-bit two's complement (bit 15 stays clear, so a lone value needs no run header),
    // blocks of 512 shared by all three mappings.
    const deltaBlocks = new BlockSet();
    const caseIndex = {};
    for (const [name, map] of Object.entries(mappings)) {
        caseIndex[name] = [];
        for (let base = 0; base < COUNT; base += DELTA_BLOCK) {
            const block = [];
            for (let c = base; c < base + DELTA_BLOCK; ++c) {
                const delta = c < COUNT ? (map.get(c) ?? c) - c : 0;
                if (delta < -0x4000 || delta > 0x3fff) throw new Error(`delta out of range at ${hex(c, 4)}`);
                block.push(delta & 0x7fff);
            }
            caseIndex[name].push(deltaBlocks.add(block));
        }
    }
    if (categoryBlocks.blocks.length > 256 || deltaBlocks.blocks.length > 256)
        throw new Error('a block number does not fit in a byte');

    const streams = {
        categoryIndex: [categoryIndex, 1],
        categoryBlocks: [categoryBlocks.blocks.flat(), 1],
        lowerIndex: [caseIndex.Lower, 1],
        upperIndex: [caseIndex.Upper, 1],
        titleIndex: [caseIndex.Title, 1],
        deltaBlocks: [deltaBlocks.blocks.flat(), 2],
    };
    const packed = {};
    for (const [name, [values, width]] of Object.entries(streams)) {
        packed[name] = packRunLength(values, width);
        const back = unpackRunLength(packed[name], width, values.length);
        if (back.some((v, i) => v !== values[i])) throw new Error(`${name} does not unpack to itself`);
    }

    // Lay out the 15 items.
    const blob = [];
    const offsets = [];
    const integer = (n) => {
        while (blob.length % 4) blob.push(0);
        offsets.push(blob.length);
        blob.push(n & 0xff, (n >>> 8) & 0xff, (n >>> 16) & 0xff, (n >>> 24) & 0xff);
    };
    const stream = (bytes) => { offsets.push(blob.length); blob.push(...bytes); };
    integer(COUNT);
    integer(packed.categoryIndex.length);
    stream(packed.categoryIndex);
    stream(packed.categoryBlocks);
    integer(packed.categoryBlocks.length);
    integer(categoryBlocks.blocks.length);
    for (const name of ['lowerIndex', 'upperIndex', 'titleIndex']) {
        stream(packed[name]);
        integer(packed[name].length);
    }
    integer(packed.deltaBlocks.length);
    stream(packed.deltaBlocks);
    integer(deltaBlocks.blocks.length);

    const lines = [];
    for (let i = 0; i < blob.length; i += 16)
        lines.push('    ' + blob.slice(i, i + 16).map((b) => hex(b, 2) + ',').join(' '));
    const note = '// Generated from the Unicode 4.0 character data by scripts/unicode/generate-tables.mjs';
    const source = `${note}; do not edit.
// The packed Unicode character tables that UnicodeCharacterTables::buildFromPackedData unpacks.

#include <array>
#include <cstdint>

#include "vora/text/UnicodeCharacterTables.h"

namespace vora {

namespace {

// clang-format off
alignas(4) constexpr unsigned char packed[${blob.length}] = {
${lines.join('\n')}
};

// Where items 1 to 15 start in packed.
constexpr std::array<std::uint32_t, 15> itemOffsets = {
    ${offsets.join(', ')},
};
// clang-format on

}  // namespace

const UnicodeCharacterTables::PackedBlob& UnicodeCharacterTables::packedBlob() noexcept {
    static constexpr PackedBlob blob{packed, itemOffsets};
    return blob;
}

}  // namespace vora
`;
    const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
    writeFileSync(join(root, OUTPUT), source);

    // The figures the test hard-codes.
    const histogram = new Map();
    for (let c = 0; c < COUNT; ++c) histogram.set(categoryOf(c), (histogram.get(categoryOf(c)) ?? 0) + 1);
    console.log(`wrote ${OUTPUT}: ${blob.length} bytes`);
    console.log(`count ${hex(COUNT, 5)}, ${categoryBlocks.blocks.length} category blocks, ` +
                `${deltaBlocks.blocks.length} delta blocks`);
    for (const name of Object.keys(streams)) console.log(`packed ${name}: ${packed[name].length} bytes`);
    console.log(`item offsets: ${offsets.join(' ')}`);
    for (const [name, map] of Object.entries(mappings)) {
        let changed = 0;
        for (let c = 0; c < COUNT; ++c) if ((map.get(c) ?? c) !== c) ++changed;
        console.log(`${name}case: ${changed} code points change, hash ${hex(mappingHash(map), 8)}`);
    }
    const perCode = [...histogram].sort((a, b) => a[0] - b[0]).map(([k, n]) => `{${hex(k, 2)}, ${n}}`);
    console.log(`code points per category code: ${perCode.join(', ')}`);
}

await main();
