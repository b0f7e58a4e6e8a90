// A typed service with generics, decorators, enums and namespaces.
import type { Request, Response } from "./http";

export enum Level { Debug = 0, Info, Warn = "warn" }

interface Options<T extends object = {}> {
  readonly name: string;
  retries?: number;
  transform: (input: T) => Promise<T | null>;
}

type Handler = (req: Request, res: Response) => void;
type Keys = keyof typeof defaults;

const defaults = { name: "svc", retries: 3 } as const satisfies Partial<Options>;

@injectable()
export class Service<T extends object> implements Disposable {
  private readonly cache = new Map<string, T>();
  constructor(private options: Options<T>, public level: Level = Level.Info) {}

  async handle(key: string, value: T): Promise<T | undefined> {
    const found = this.cache.get(key) ?? (await this.options.transform(value));
    if (found === null) throw new Error(`no value for ${key} — «${value}»`);
    return found as T;
  }

  [Symbol.dispose](): void { this.cache.clear(); }
}

namespace Util {
  export function clamp(n: number, lo = 0, hi = 1): number {
    return Math.min(hi, Math.max(lo, n));
  }
}

declare module "./http" {
  interface Request { user?: { id: number; name: string } }
}

function assertIsString(v: unknown): asserts v is string {}
let tuple: [a: string, b?: number, ...rest: boolean[]] = ["🦀"];
const big = 12_345n;
