import React, { useState } from 'react';

// A counter with JSX, arrow functions and template strings.
export default function Counter({ label = 'Clicks', start = 0 }) {
  const [count, setCount] = useState(start);
  const title = `${label}: ${count} ✓`;
  return (
    <div className="counter" data-count={count}>
      <h2 title={title}>{label} — café 😀</h2>
      <button onClick={() => setCount((c) => c + 1)} disabled={count >= 10}>
        Add one
      </button>
      {count > 5 && <p className="warn">Many clicks!</p>}
      <ul>
        {[1, 2, 3].map((n) => (
          <li key={n}>{n * 2}</li>
        ))}
      </ul>
    </div>
  );
}

const re = /^(\d{3})-([a-z]+)$/gi;
class Store extends Map {
  static #instances = 0;
  get size2() { return this.size * 2; }
  async *entriesLater() { yield* this.entries(); }
}
/* block comment
   over two lines */
let x = 0x1F + 1_000 + 3.5e-2 + 10n;
