package viewer;

import java.net.MalformedURLException;
import java.net.URL;
import java.util.LinkedHashMap;
import java.util.Locale;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

// What an applet tag asks for: the class, where its classes are, its size
// and its parameters. Read from a page, or from a command line of
// "name=value" words followed by the class name.
final class AppletTag
{
	String code;
	URL documentBase;
	URL codeBase;
	String archive = "";
	int width = 300;
	int height = 200;
	// Parameter names are matched without regard to case, as browsers do.
	final Map<String, String> params = new LinkedHashMap<String, String>();

	private static final Pattern APPLET = Pattern.compile("<applet\\b([^>]*)>(.*?)</applet\\s*>",
		Pattern.CASE_INSENSITIVE | Pattern.DOTALL);
	private static final Pattern PARAM = Pattern.compile("<param\\b([^>]*)>", Pattern.CASE_INSENSITIVE);
	private static final Pattern ATTRIBUTE = Pattern.compile(
		"([A-Za-z_][-A-Za-z0-9_]*)\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))");

	static AppletTag fromPage(String page, URL pageUrl) throws MalformedURLException
	{
		Matcher m = APPLET.matcher(page);
		if (!m.find())
			throw new IllegalArgumentException("the page has no applet tag");
		AppletTag tag = new AppletTag();
		tag.documentBase = pageUrl;
		Map<String, String> attributes = attributes(m.group(1));
		tag.code = className(attributes.get("code"));
		if (tag.code == null)
			throw new IllegalArgumentException("the applet tag names no code");
		String base = attributes.get("codebase");
		tag.codeBase = folderUrl(new URL(pageUrl, base == null || base.isEmpty() ? "." : base));
		if (attributes.get("archive") != null)
			tag.archive = attributes.get("archive");
		tag.width = size(attributes.get("width"), tag.width);
		tag.height = size(attributes.get("height"), tag.height);
		Matcher p = PARAM.matcher(m.group(2));
		while (p.find())
		{
			Map<String, String> a = attributes(p.group(1));
			if (a.get("name") != null)
				tag.params.put(a.get("name").toLowerCase(Locale.ROOT), a.get("value") != null ? a.get("value") : "");
		}
		return tag;
	}

	// "width=W height=H name=value ... Package.Class", run in the folder of the classes.
	static AppletTag fromWords(String[] words, int first, URL folder)
	{
		AppletTag tag = new AppletTag();
		tag.documentBase = folder;
		tag.codeBase = folder;
		for (int i = first; i < words.length; i++)
		{
			String w = words[i];
			int eq = w.indexOf('=');
			if (eq > 0)
			{
				String name = w.substring(0, eq).toLowerCase(Locale.ROOT);
				String value = w.substring(eq + 1);
				if (name.equals("width"))
					tag.width = size(value, tag.width);
				else if (name.equals("height"))
					tag.height = size(value, tag.height);
				else
					tag.params.put(name, value);
			}
			else
				tag.code = className(w);
		}
		if (tag.code == null)
			throw new IllegalArgumentException("no applet class given");
		return tag;
	}

	static Map<String, String> attributes(String text)
	{
		Map<String, String> out = new LinkedHashMap<String, String>();
		Matcher a = ATTRIBUTE.matcher(text);
		while (a.find())
		{
			String v = a.group(3) != null ? a.group(3) : a.group(4) != null ? a.group(4) : a.group(5);
			out.put(a.group(1).toLowerCase(Locale.ROOT), unescape(v));
		}
		return out;
	}

	static String unescape(String s)
	{
		if (s.indexOf('&') < 0)
			return s;
		StringBuilder out = new StringBuilder();
		for (int i = 0; i < s.length(); i++)
		{
			char c = s.charAt(i);
			int semi = c == '&' ? s.indexOf(';', i) : -1;
			if (semi < 0 || semi - i > 10)
			{
				out.append(c);
				continue;
			}
			String name = s.substring(i + 1, semi);
			String r = null;
			if (name.equals("amp"))
				r = "&";
			else if (name.equals("lt"))
				r = "<";
			else if (name.equals("gt"))
				r = ">";
			else if (name.equals("quot"))
				r = "\"";
			else if (name.equals("apos"))
				r = "'";
			else if (name.startsWith("#"))
			{
				try
				{
					int code = name.startsWith("#x") || name.startsWith("#X") ? Integer.parseInt(name.substring(2), 16)
						: Integer.parseInt(name.substring(1));
					r = new String(Character.toChars(code));
				}
				catch (IllegalArgumentException e)
				{
					r = null;
				}
			}
			if (r == null)
				out.append(c);
			else
			{
				out.append(r);
				i = semi;
			}
		}
		return out.toString();
	}

	// "Package/Name.class" and "Package.Name" name the same class.
	static String className(String code)
	{
		if (code == null)
			return null;
		String c = code.trim();
		if (c.endsWith(".class"))
			c = c.substring(0, c.length() - 6);
		c = c.replace('/', '.');
		return c.isEmpty() ? null : c;
	}

	static int size(String text, int fallback)
	{
		if (text == null)
			return fallback;
		try
		{
			int v = Integer.parseInt(text.trim());
			return v > 0 ? v : fallback;
		}
		catch (NumberFormatException e)
		{
			return fallback;
		}
	}

	static URL folderUrl(URL u) throws MalformedURLException
	{
		String s = u.toString();
		return s.endsWith("/") ? u : new URL(s + "/");
	}
}
